/*
 * Turns networkx JSON into a LoadedGraph in two steps. While the text is parsed, Handler keeps a
 * stack of the open containers, gives each a role by its parent and key, and collects flat records
 * of nodes, edges and neighbours. Only after the text has ended does JsonParser::parse name the
 * nodes, resolve the ends of the edges against those names and fill in the weights. The split is
 * needed because keys come in any order: links may precede nodes, and "directed" may come last. A
 * handler method that returns false stops the parsing, with the reason left in a field.
 */
#include "graphio/json/NetworkxJsonReader.h"

#include "graphio/Errors.h"
#include "graphio/Hint.h"
#include "graphio/graph/EdgeWeights.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <vector>

namespace vmr::graphio {

namespace {

using json = nlohmann::json;

// What a container of the file is to the reader, told by where it sits.
enum class Role {
  Root,
  Nodes,      // root "nodes"
  Links,      // root "links" or "edges"
  Adjacency,  // root "adjacency"
  AdjList,    // one list of "adjacency"
  Elements,   // root "elements" (cytoscape)
  CyNodes,    // elements "nodes"
  CyEdges,    // elements "edges"
  CyElement,  // one element of those, holding "data"
  NodeRecord, // a node: "id"
  EdgeRecord, // a link or a cytoscape edge's data: "source", "target", "weight"
  AdjRecord,  // a neighbour: "id", "weight"
  Skip        // anything else: read past
};

// A scalar as a name or a weight: its text, and whether it is a number.
struct Scalar {
  std::string text;
  bool number = false;
};

// One node, edge or neighbour as parsed; its role decides which of the optionals can be filled. An
// empty one means that the key was missing or, except for the weight, null.
struct Record {
  std::optional<Scalar> id, source, target, weight;
  bool listId = false;   // the id is a list or an object
  std::string where;     // "nodes[3]"
  std::size_t owner = 0; // AdjRecord: the adjacency list's index
};

// One open container. Its role with its key or index decides what the next value is and how
// messages name it.
struct Frame {
  Role role;
  bool object;
  std::string key;       // object: the key of the value coming
  std::size_t index = 0; // array: the elements so far
  std::string where;     // the container's place, for messages
};

// Receives nlohmann's SAX events; that library sets the names and signatures of the event methods.
// Containers of no interest are pushed too, as Skip frames, so that each end event pops the frame
// of its own start, but none of their values is stored.
class Handler {
public:
  Handler(const std::string &file) : file(file) {}

  bool null() { return scalar(std::nullopt); }
  bool boolean(bool v) {
    // With one frame open, that frame is the root, so an attribute named "directed" deeper in the
    // file changes nothing.
    if (frames.size() == 1 && frames.back().key == "directed")
      directed = v;
    return scalar(Scalar{v ? "true" : "false", false});
  }
  bool number_integer(json::number_integer_t v) { return scalar(Scalar{std::to_string(v), true}); }
  bool number_unsigned(json::number_unsigned_t v) {
    return scalar(Scalar{std::to_string(v), true});
  }
  // raw is the number as the file spells it: 2.50 stays "2.50" and is not rounded through a
  // double.
  bool number_float(json::number_float_t, const json::string_t &raw) {
    return scalar(Scalar{raw, true});
  }
  bool string(json::string_t &v) { return scalar(Scalar{std::move(v), false}); }
  bool binary(json::binary_t &) { return scalar(std::nullopt); }
  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }
  bool key(json::string_t &k) {
    frames.back().key = std::move(k);
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t position, const std::string &, const json::exception &e) {
    errorAt = position;
    error = e.what();
    // nlohmann's text starts "[json.exception.parse_error.101] parse error at
    // line 1, column 5: ": the reason follows the last ": ".
    const std::size_t colon = error.find(": ");
    if (colon != std::string::npos)
      error = error.substr(colon + 2);
    return false;
  }

  const std::string &file;
  std::vector<Frame> frames;
  std::vector<Record> nodes, edges, neighbours;
  std::size_t adjacencyLists = 0;
  bool directed = false, rootObject = false, sawLinks = false, sawAdjacency = false,
       sawElements = false, otherKeys = false, tooDeep = false;
  std::string error;
  std::size_t errorAt = 0;
  std::string failure; // the reader's own refusal, once parsing stops

private:
  // The role of a container or value opened in the top frame.
  Role childRole() const {
    if (frames.empty())
      return Role::Root;
    const Frame &f = frames.back();
    switch (f.role) {
    case Role::Root:
      if (f.key == "nodes")
        return Role::Nodes;
      if (f.key == "links" || f.key == "edges")
        return Role::Links;
      if (f.key == "adjacency")
        return Role::Adjacency;
      if (f.key == "elements")
        return Role::Elements;
      return Role::Skip;
    case Role::Nodes:
      return Role::NodeRecord;
    case Role::Links:
      return Role::EdgeRecord;
    case Role::Adjacency:
      return Role::AdjList;
    case Role::AdjList:
      return Role::AdjRecord;
    case Role::Elements:
      return f.key == "nodes" ? Role::CyNodes : f.key == "edges" ? Role::CyEdges : Role::Skip;
    case Role::CyNodes:
    case Role::CyEdges:
      return Role::CyElement;
    case Role::CyElement:
      if (f.key != "data")
        return Role::Skip;
      // The frame under the element tells nodes from edges: for elements.nodes[0].data it is
      // CyNodes, so the data object becomes a NodeRecord.
      return frames[frames.size() - 2].role == Role::CyNodes ? Role::NodeRecord : Role::EdgeRecord;
    default:
      // Records and Skip frames end up here, so nothing inside them regains a role, whatever its
      // key.
      return Role::Skip;
    }
  }

  // Extends the top frame's path by the value coming next: "links" at index 3 gives "links[3]",
  // and "elements.nodes[0]" with the key "data" gives "elements.nodes[0].data".
  std::string placeOfChild() const {
    if (frames.empty())
      return "";
    const Frame &f = frames.back();
    const std::string base = f.where.empty() ? "" : f.where;
    if (f.object)
      return base.empty() ? f.key : base + "." + f.key;
    return base + "[" + std::to_string(f.index) + "]";
  }

  bool isRecord(Role r) const {
    return r == Role::NodeRecord || r == Role::EdgeRecord || r == Role::AdjRecord;
  }

  // All checks come before the push: the depth, the kind of the root, a container as a record's
  // field, then list against object. A refusal returns false and so ends the parse with the stack
  // as it was.
  bool open(bool object) {
    if (frames.size() >= limits::maxXmlDepth) {
      tooDeep = true;
      return false;
    }
    Role role = childRole();
    if (frames.empty()) {
      rootObject = object;
      if (!object) {
        failure = "a JSON array, not an object: not a networkx graph (node_link_data, "
                  "adjacency_data or cytoscape_data); a community table is read with " +
                  hint(Setting::Truth);
        return false;
      }
    }
    // A record's field holding a container: a list or object id is refused.
    if (!frames.empty() && isRecord(frames.back().role)) {
      const std::string &k = frames.back().key;
      if (k == "id" && frames.back().role != Role::EdgeRecord)
        current().listId = true;
      else if (k == "source" || k == "target")
        return refuse(placeOfChild() + " is a list or an object: networkx's tuple nodes are not "
                                       "read; name the nodes by strings or numbers");
      else
        otherKeys = true;
      role = Role::Skip;
    }
    // The expected containers must be what they are.
    const bool wantsArray = role == Role::Nodes || role == Role::Links || role == Role::Adjacency ||
                            role == Role::AdjList || role == Role::CyNodes || role == Role::CyEdges;
    const bool wantsObject = role == Role::Elements || role == Role::CyElement || isRecord(role);
    // object says what was opened, so the message names the other kind: an object under "nodes"
    // gives "nodes must be a list".
    if ((wantsArray && object) || (wantsObject && !object))
      return refuse(placeOfChild() + " must be " + (object ? "a list" : "an object"));
    if (role == Role::Links)
      sawLinks = true;
    if (role == Role::Adjacency)
      sawAdjacency = true;
    if (role == Role::Elements)
      sawElements = true;
    // The place has to be taken before the parent's index is advanced below, or the first link
    // would be called links[1].
    Frame frame{role, object, "", 0, placeOfChild()};
    // A neighbour's owner is adjacencyLists - 1 because the count was raised when its list opened:
    // inside the third list it is 3, so the owner is 2. Empty lists are counted too, which keeps
    // owners in step with the nodes.
    if (role == Role::NodeRecord)
      nodes.push_back(Record{{}, {}, {}, {}, false, frame.where, 0});
    else if (role == Role::EdgeRecord)
      edges.push_back(Record{{}, {}, {}, {}, false, frame.where, 0});
    else if (role == Role::AdjRecord)
      neighbours.push_back(Record{{}, {}, {}, {}, false, frame.where, adjacencyLists - 1});
    else if (role == Role::AdjList)
      ++adjacencyLists;
    else if (role == Role::Skip && !frames.empty() && frames.back().role == Role::Root &&
             frames.back().key != "graph" && frames.back().key != "data")
      otherKeys = true;
    if (!frames.empty() && !frames.back().object)
      ++frames.back().index;
    frames.push_back(std::move(frame));
    return true;
  }

  bool close() {
    frames.pop_back();
    return true;
  }

  // Valid only while the top frame is a record. Everything inside a record is Skip, so records
  // never nest and the open one is the last of its vector.
  Record &current() {
    const Role r = frames.back().role;
    return r == Role::NodeRecord   ? nodes.back()
           : r == Role::EdgeRecord ? edges.back()
                                   : neighbours.back();
  }

  bool refuse(std::string reason) {
    failure = std::move(reason);
    return false;
  }

  bool scalar(std::optional<Scalar> value) {
    if (frames.empty())
      return refuse("a JSON value that is no object: not a networkx graph");
    Frame &f = frames.back();
    if (!f.object)
      ++f.index;
    // Scalars outside a record, such as the root's "multigraph", are passed over without setting
    // otherKeys.
    if (!isRecord(f.role))
      return true;
    if (value && value->text.size() > limits::maxNameBytes)
      return refuse(placeOfChild() + " is longer than " + std::to_string(limits::maxNameBytes) +
                    " bytes");
    Record &r = current();
    const std::string &k = f.key;
    // A repeated key overwrites, so its last value wins. A null id, source or target leaves the
    // field empty, as if missing; a null weight becomes the text "null", so that it reaches
    // EdgeWeights instead of passing for an edge without a weight.
    if (k == "id" && f.role != Role::EdgeRecord)
      r.id = std::move(value);
    else if (k == "source" && f.role == Role::EdgeRecord)
      r.source = std::move(value);
    else if (k == "target" && f.role == Role::EdgeRecord)
      r.target = std::move(value);
    else if (k == "weight" && f.role != Role::NodeRecord)
      r.weight = value ? std::move(value) : Scalar{"null", false};
    else if (!(f.role == Role::NodeRecord && (k == "value" || k == "name")) && k != "key")
      otherKeys = true; // cytoscape repeats the id as "value" and "name"
    return true;
  }
};

class JsonParser {
public:
  // weights is given this->notes because the parameter of the same name has been moved from by
  // then. Members are initialised in the order of their declaration, so notes must stay declared
  // before weights. file is held by reference and must outlive the parser.
  JsonParser(std::string_view content, const std::string &file, NoteSink notes,
             const ReadOptions &options)
      : content(content), file(file), notes(std::move(notes)), weights(options, file, this->notes) {
  }

  LoadedGraph parse();

private:
  [[noreturn]] void fail(const std::string &reason) const { throw InputError(file, 0, reason); }
  // Counts the newlines before an offset. The clamp is there because an error at the end of the
  // text may be placed beyond its last byte.
  std::size_t lineAt(std::size_t position) const {
    const std::size_t end = std::min(position, content.size());
    return 1 + static_cast<std::size_t>(
                   std::count(content.begin(), content.begin() + static_cast<long>(end), '\n'));
  }
  unsigned int nodeOf(const std::optional<Scalar> &end, const Record &edge, const char *which);

  std::string_view content;
  const std::string &file;
  NoteSink notes;
  EdgeWeights weights;
  LoadedGraph result;
};

// Ends are matched by text, so a source written 1 finds the node whose id is "1". The cut to 64
// bytes shortens the message only, not the search.
unsigned int JsonParser::nodeOf(const std::optional<Scalar> &end, const Record &edge,
                                const char *which) {
  if (!end)
    fail(edge.where + " has no \"" + which + "\"");
  const unsigned int index = result.names.find(end->text);
  if (index == NameTable::npos)
    fail(edge.where + ": the " + which + " '" + printable(end->text.substr(0, 64)) +
         "' is no node of the nodes list");
  return index;
}

LoadedGraph JsonParser::parse() {
  Handler h(file);
  const bool parsed = json::sax_parse(content.begin(), content.end(), &h);
  if (!parsed) {
    // The handler's own refusals are asked first: when it returns false, nlohmann stops without
    // calling parse_error, so error and errorAt say nothing.
    if (h.tooDeep)
      fail("JSON nested more than " + std::to_string(limits::maxXmlDepth) + " deep");
    if (!h.failure.empty())
      fail(h.failure);
    throw InputError(file, lineAt(h.errorAt == 0 ? 0 : h.errorAt - 1),
                     "not JSON: " + (h.error.empty() ? std::string("parse error") : h.error));
  }
  if (!h.rootObject)
    fail("a JSON value that is no object: not a networkx graph");
  const int forms = (h.sawLinks ? 1 : 0) + (h.sawAdjacency ? 1 : 0) + (h.sawElements ? 1 : 0);
  if (forms == 0)
    fail("a JSON object without \"links\", \"edges\", \"adjacency\" or \"elements\": not a "
         "networkx graph (node_link_data, adjacency_data or cytoscape_data)");
  if (forms > 1)
    fail("a JSON object with more than one of \"links\", \"adjacency\" and \"elements\": which "
         "networkx form it is, is not plain");
  result.directed = h.directed;
  for (const Record &n : h.nodes) {
    // Tested before the missing id, since a list as id leaves id empty and would be reported as no
    // id at all.
    if (n.listId)
      fail(n.where + ".id is a list or an object: networkx's tuple nodes are not read; name the "
                     "nodes by strings or numbers");
    if (!n.id)
      fail(n.where + " has no \"id\"");
    if (n.id->text.empty())
      fail(n.where + ": the id is empty");
    // Ids must differ as text: the number 1 and the string "1" are one name, so the second of them
    // is refused.
    if (!result.names.insert(n.id->text).second)
      fail(n.where + ": a second node with the id '" + printable(n.id->text.substr(0, 64)) + "'");
    if (result.names.size() > limits::maxNodes)
      fail("more than " + std::to_string(limits::maxNodes) + " nodes");
  }
  result.createNodes();
  // The edges kept so far, hence the index of the next one, under which its weight is filed. An
  // edge without a weight advances it too, or later weights would go to the wrong edges.
  std::size_t position = 0;
  auto add = [&](unsigned int s, unsigned int t, const Record &r) {
    if (position >= limits::maxEdges)
      fail("more than " + std::to_string(limits::maxEdges) + " edges");
    result.keepEdge(s, t);
    if (r.weight)
      weights.add(position, r.weight->text, 0);
    ++position;
  };
  if (h.sawAdjacency) {
    // The owner of a neighbour is used below as a node index, so each list needs its node. Fewer
    // lists than nodes are accepted.
    if (h.adjacencyLists > h.nodes.size())
      fail("\"adjacency\" has " + std::to_string(h.adjacencyLists) + " lists for " +
           std::to_string(h.nodes.size()) + " nodes");
    for (const Record &r : h.neighbours) {
      const unsigned int s = static_cast<unsigned int>(r.owner);
      const unsigned int t = nodeOf(r.id, r, "id");
      // An undirected edge between nodes 0 and 2 stands in both their lists: 0 <= 2 keeps it, 2 <=
      // 0 drops the repeat. nodeOf runs before this test, so an unknown neighbour is refused even
      // in an entry that would be dropped.
      if (h.directed || s <= t)
        add(s, t, r);
    }
  } else {
    for (const Record &r : h.edges)
      add(nodeOf(r.source, r, "source"), nodeOf(r.target, r, "target"), r);
  }
  // The sink may be empty. A flag, not a count, drives this, so one note covers the whole file.
  if (h.otherKeys && notes)
    notes(location(file, 0) + "note: node and edge attributes other than the weight are not read");
  result.addKeptEdges();
  weights.store(result);
  // result is a member, which a plain return would not move from; parse can therefore be called
  // only once.
  return std::move(result);
}

} // namespace

LoadedGraph readNetworkxJson(std::string_view content, const std::string &file, NoteSink notes,
                             const ReadOptions &options) {
  return JsonParser(content, file, std::move(notes), options).parse();
}

} // namespace vmr::graphio
