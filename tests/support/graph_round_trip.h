// The round trip of a graph file through a reader of the command-line host:
// read the bytes, write the graph back in the same format, read that again;
// the two graphs must be equal. Shared by the reader fuzz targets and the
// regression tests.
//
// - A reader may refuse its input, but only with an InputError; any other
//   exception is a fault. Bytes a reader accepted must come back from its own
//   writer's output without any error.
// - Equal graphs: the same direction, the same node names in the same order,
//   the same edges (by node index) in the same order, the same weights, and
//   every attribute column the writer writes (columnsFor) with the same
//   values on the same elements, as the format gives them back: GML has no
//   types (integers and reals come back as long and double), GEXF's own edge
//   weight is a double.
// - Graph files are read with weights (ReadOptions::weights) when the first
//   byte is odd, so that both ways are fuzzed.
// - Edge lists are read with options taken from the first byte instead: bits
//   4, 5 and 7 the delimiter and comment rule (auto, tab, comma, space; then
//   auto with every marked line a comment, semicolon, auto and semicolon with
//   none), bit 6 weights; the header is decided from the content. They are also read in pieces on
//   several threads with tiny blocks (sizes taken from the first byte), which
//   must give what one piece on one thread gives: the same graph and notes,
//   or the same error.
// - Edge lists and Pajek have no writer in the program; roundTrip writes an
//   edge list as one CSV line per edge, every field quoted,
//   "SOURCE","TARGET"[,WEIGHT], after a comment line (so that a name starting
//   with the bytes of a byte-order mark is not taken for one), read back as
//   CSV without a header, and Pajek as "*Vertices N", one line 'i "name"'
//   per vertex (a backslash as \\, a quote as \"), then "*Arcs" or "*Edges" lines "i j [weight]".
// - DOT has no writer in the program either: roundTrip writes 'graph {' or
//   'digraph {', one '"name";' per node (a quote as \"), then one
//   '"a" -- "b" [weight="W"];' per edge; a name DOT cannot spell (ending in a
//   backslash, or holding one before a line end) ends the round trip.
// - Matrix Market is written as a coordinate matrix, 'real' with weights
//   (else 'pattern'), 'general' for a directed graph (else 'symmetric'),
//   one entry per edge; a graph with the row nodes r1.. and column nodes c1..
//   of a rectangular matrix as that M x N matrix. METIS is written with the
//   edge weights (fmt 1) when they are read, each edge in the lines of both
//   its ends, first in the line of its smaller end in edge order.
// - networkx JSON is written as node_link_data: "directed", then the nodes'
//   ids and the links' ends as JSON strings, with "weight" when read.
// - The adjacency lists (networkx's adjlist and multiline adjlist, LGL) are
//   written as one line (or block) per node without neighbours, so that the
//   nodes come back in order, then one per edge: "u v", "u 1" and
//   "v {'weight': W}", "# u" and "v [W]"; a name these forms cannot hold
//   (a blank, a '#' in networkx's, "#" alone in LGL) ends the round trip;
//   networkx's forms start with a comment line, as the edge list does.
// - GML is written in ASCII, every byte of a name that is not UTF-8 as the
//   reference of its Latin-1 reading: such a name comes back in that reading.
// - A writer may refuse a graph its format cannot carry (OutputError: the
//   GraphML writer for names XML cannot hold); the round trip ends there.
#ifndef VEMORA_FUZZ_GRAPH_ROUND_TRIP_H
#define VEMORA_FUZZ_GRAPH_ROUND_TRIP_H

#include "graphio/Errors.h"
#include "graphio/Formats.h"
#include "graphio/GraphFile.h"
#include "graphio/adjacency/AdjacencyListReader.h"
#include "graphio/dot/DotReader.h"
#include "graphio/edgelist/EdgeListReader.h"
#include "graphio/gml/GmlReader.h"
#include "graphio/gml/GmlWriter.h"
#include "graphio/graph/LoadedGraph.h"
#include "graphio/json/NetworkxJsonReader.h"
#include "graphio/matrix/MatrixMarketReader.h"
#include "graphio/matrix/MetisReader.h"
#include "graphio/output/Sink.h"
#include "graphio/pajek/PajekReader.h"
#include "graphio/table/NodeResult.h"
#include "graphio/text/NumberText.h"
#include "graphio/text/TextCodec.h"
#include "graphio/xml/GexfReader.h"
#include "graphio/xml/GexfWriter.h"
#include "graphio/xml/GraphmlReader.h"
#include "graphio/xml/GraphmlWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vmrfuzz {

// The formats a round trip reads and writes, by the program's own names.
using GraphFormat = vmr::graphio::InputFormat;

// What a read gave: a graph or the error message, and the notes of an edge
// list.
struct ReadOutcome {
  std::optional<vmr::graphio::LoadedGraph> graph;
  std::string error;
  std::vector<std::string> notes;
};

// How an edge list is read: its options and the division of the work.
struct EdgeListRead {
  vmr::graphio::ReadOptions options;
  vmr::graphio::EdgeListSettings settings{1, 0};
};

inline std::string printable(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      static const char digits[] = "0123456789abcdef";
      out += "\\x";
      out.push_back(digits[c >> 4]);
      out.push_back(digits[c & 15]);
    }
  }
  return out;
}

// Nodes a size header may declare beyond those its file's bytes allow
// (ReadOptions::declaredNodesWithoutBytes) in the first read of a round
// trip: small, so that a few bytes never make one execution build a million
// nodes; the bound is checked all the same. The written form, which may be
// shorter than the bytes read, is read back under the program's bound.
constexpr unsigned int declaredNodesWithoutBytes = 4096;

// Reads content; throws whatever the reader throws but InputError.
// An edge list is read as how says, the other formats with weights or not
// and how's bound on declared nodes.
inline ReadOutcome readGraph(GraphFormat format, std::string_view content, std::size_t piece = 0,
                             bool weights = false, const EdgeListRead &how = {}) {
  ReadOutcome outcome;
  vmr::graphio::ReadOptions options;
  options.weights = weights;
  options.declaredNodesWithoutBytes = how.options.declaredNodesWithoutBytes;
  try {
    if (format == GraphFormat::EdgeList) {
      vmr::graphio::EdgeListParser parser(
          "fuzz.edges", [&outcome](const std::string &n) { outcome.notes.push_back(n); },
          how.options, how.settings);
      if (piece == 0) {
        parser.feed(content.data(), content.size());
      } else {
        for (std::size_t at = 0; at < content.size(); at += piece)
          parser.feed(content.data() + at, std::min(piece, content.size() - at));
      }
      outcome.graph.emplace(parser.finish());
    } else if (format == GraphFormat::Gml) {
      outcome.graph.emplace(vmr::graphio::readGml(content, "fuzz.gml", nullptr, options));
    } else if (format == GraphFormat::Pajek) {
      outcome.graph.emplace(vmr::graphio::readPajek(content, "fuzz.net", nullptr, options));
    } else if (format == GraphFormat::Gexf) {
      outcome.graph.emplace(vmr::graphio::readGexf(content, "fuzz.gexf", nullptr, options));
    } else if (format == GraphFormat::Dot) {
      outcome.graph.emplace(vmr::graphio::readDot(content, "fuzz.dot", nullptr, options));
    } else if (format == GraphFormat::MatrixMarket) {
      outcome.graph.emplace(vmr::graphio::readMatrixMarket(content, "fuzz.mtx", nullptr, options));
    } else if (format == GraphFormat::Metis) {
      outcome.graph.emplace(vmr::graphio::readMetis(content, "fuzz.graph", nullptr, options));
    } else if (format == GraphFormat::Json) {
      outcome.graph.emplace(vmr::graphio::readNetworkxJson(content, "fuzz.json", nullptr, options));
    } else if (format == GraphFormat::AdjList || format == GraphFormat::MultilineAdjList ||
               format == GraphFormat::Lgl) {
      const vmr::graphio::AdjacencyForm form =
          format == GraphFormat::AdjList            ? vmr::graphio::AdjacencyForm::AdjList
          : format == GraphFormat::MultilineAdjList ? vmr::graphio::AdjacencyForm::MultilineAdjList
                                                    : vmr::graphio::AdjacencyForm::Lgl;
      outcome.graph.emplace(
          vmr::graphio::readAdjacencyList(form, content, "fuzz.adjlist", nullptr, options));
    } else {
      outcome.graph.emplace(vmr::graphio::readGraphml(content, "fuzz.graphml", nullptr, options));
    }
  } catch (const vmr::graphio::InputError &e) {
    outcome.graph.reset();
    outcome.error = e.describe();
  }
  return outcome;
}

inline void quoteCsv(std::string &out, std::string_view field) {
  out.push_back('"');
  for (char c : field) {
    out.push_back(c);
    if (c == '"')
      out.push_back('"');
  }
  out.push_back('"');
}

inline void writeEdgeList(std::string &out, const vmr::graphio::LoadedGraph &g) {
  out += "# written back\n";
  for (vmr::edge e : g.graph->edges()) {
    quoteCsv(out, g.name(g.indexOf(g.graph->source(e))));
    out.push_back(',');
    quoteCsv(out, g.name(g.indexOf(g.graph->target(e))));
    if (g.weights) {
      out.push_back(',');
      vmr::graphio::appendDouble(out, g.weights->getEdgeValue(e));
    }
    out.push_back('\n');
  }
}

inline void writePajek(std::string &out, const vmr::graphio::LoadedGraph &g) {
  out += "*Vertices " + std::to_string(g.nodeCount()) + "\n";
  for (unsigned int i = 0; i < g.nodeCount(); ++i) {
    // Backslashes and quotes escaped, as igraph writes them and the reader
    // undoes.
    out += std::to_string(i + 1) + " \"";
    for (char c : g.name(i)) {
      if (c == '\\' || c == '"')
        out.push_back('\\');
      out.push_back(c);
    }
    out += "\"\n";
  }
  out += g.directed ? "*Arcs\n" : "*Edges\n";
  for (vmr::edge e : g.graph->edges()) {
    out += std::to_string(g.indexOf(g.graph->source(e)) + 1) + " " +
           std::to_string(g.indexOf(g.graph->target(e)) + 1);
    if (g.weights) {
      out.push_back(' ');
      vmr::graphio::appendDouble(out, g.weights->getEdgeValue(e));
    }
    out.push_back('\n');
  }
}

// Writes g as DOT; false when a name cannot be spelled in DOT.
inline bool writeDot(std::string &out, const vmr::graphio::LoadedGraph &g) {
  auto quoted = [&out](std::string_view name) {
    if (!name.empty() && name.back() == '\\')
      return false;
    out.push_back('"');
    for (std::size_t k = 0; k < name.size(); ++k) {
      if (name[k] == '\\' && k + 1 < name.size() && (name[k + 1] == '\n' || name[k + 1] == '\r'))
        return false;
      if (name[k] == '"')
        out.push_back('\\');
      out.push_back(name[k]);
    }
    out.push_back('"');
    return true;
  };
  out += g.directed ? "digraph {\n" : "graph {\n";
  for (unsigned int i = 0; i < g.nodeCount(); ++i) {
    if (!quoted(g.name(i)))
      return false;
    out += ";\n";
  }
  for (vmr::edge e : g.graph->edges()) {
    quoted(g.name(g.indexOf(g.graph->source(e))));
    out += g.directed ? " -> " : " -- ";
    quoted(g.name(g.indexOf(g.graph->target(e))));
    if (g.weights) {
      // Quoted: DOT's numerals have no exponent ("2e+05" is refused bare).
      out += " [weight=\"";
      vmr::graphio::appendDouble(out, g.weights->getEdgeValue(e));
      out += "\"]";
    }
    out += ";\n";
  }
  out += "}\n";
  return true;
}

inline void writeMatrixMarket(std::string &out, const vmr::graphio::LoadedGraph &g) {
  // The reader names the nodes of a square matrix 1..n and those of any
  // other r1..rROWS, then c1..cCOLUMNS; either side may be empty (0 x 4).
  unsigned int rows = 0;
  while (rows < g.nodeCount() && g.name(rows) == "r" + std::to_string(rows + 1))
    ++rows;
  const bool bipartite = g.nodeCount() > 0 && (rows == g.nodeCount() || g.name(rows) == "c1");
  out += std::string("%%MatrixMarket matrix coordinate ") + (g.weights ? "real " : "pattern ") +
         (g.directed || bipartite ? "general\n" : "symmetric\n");
  if (bipartite)
    out += std::to_string(rows) + " " + std::to_string(g.nodeCount() - rows);
  else
    out += std::to_string(g.nodeCount()) + " " + std::to_string(g.nodeCount());
  out += " " + std::to_string(g.graph->numberOfEdges()) + "\n";
  for (vmr::edge e : g.graph->edges()) {
    const unsigned int s = g.indexOf(g.graph->source(e)), t = g.indexOf(g.graph->target(e));
    out += std::to_string(s + 1) + " " + std::to_string(bipartite ? t - rows + 1 : t + 1);
    if (g.weights) {
      out.push_back(' ');
      vmr::graphio::appendDouble(out, g.weights->getEdgeValue(e));
    }
    out.push_back('\n');
  }
}

inline void writeMetis(std::string &out, const vmr::graphio::LoadedGraph &g) {
  std::vector<std::vector<std::pair<unsigned int, double>>> lines(g.nodeCount());
  std::vector<std::vector<std::pair<unsigned int, double>>> later(g.nodeCount());
  for (vmr::edge e : g.graph->edges()) {
    const unsigned int s = g.indexOf(g.graph->source(e)), t = g.indexOf(g.graph->target(e));
    const double w = g.weights ? g.weights->getEdgeValue(e) : 1.0;
    lines[std::min(s, t)].emplace_back(std::max(s, t), w);
    later[std::max(s, t)].emplace_back(std::min(s, t), w);
  }
  out += std::to_string(g.nodeCount()) + " " + std::to_string(g.graph->numberOfEdges()) +
         (g.weights ? " 1\n" : "\n");
  for (unsigned int v = 0; v < g.nodeCount(); ++v) {
    for (const auto *side : {&lines[v], &later[v]})
      for (const auto &[other, w] : *side) {
        out += std::to_string(other + 1) + " ";
        if (g.weights) {
          vmr::graphio::appendDouble(out, w);
          out.push_back(' ');
        }
      }
    out.push_back('\n');
  }
}

inline void writeNodeLinkJson(std::string &out, const vmr::graphio::LoadedGraph &g) {
  auto text = [](std::string_view name) { return nlohmann::json(std::string(name)).dump(); };
  out += std::string("{\"directed\": ") + (g.directed ? "true" : "false") +
         ", \"multigraph\": false, \"graph\": {}, \"nodes\": [";
  for (unsigned int i = 0; i < g.nodeCount(); ++i)
    out += std::string(i == 0 ? "" : ", ") + "{\"id\": " + text(g.name(i)) + "}";
  out += "], \"links\": [";
  bool first = true;
  for (vmr::edge e : g.graph->edges()) {
    out += std::string(first ? "" : ", ") +
           "{\"source\": " + text(g.name(g.indexOf(g.graph->source(e)))) +
           ", \"target\": " + text(g.name(g.indexOf(g.graph->target(e))));
    if (g.weights) {
      out += ", \"weight\": ";
      vmr::graphio::appendDouble(out, g.weights->getEdgeValue(e));
    }
    out += "}";
    first = false;
  }
  out += "]}\n";
}

// Writes g as an adjacency list; false when a name cannot be written.
inline bool writeAdjacency(std::string &out, const vmr::graphio::LoadedGraph &g,
                           GraphFormat format) {
  for (unsigned int i = 0; i < g.nodeCount(); ++i) {
    const std::string_view name = g.name(i);
    if (name.empty() || name.find_first_of(" \t\f\v\r\n") != std::string_view::npos ||
        (format != GraphFormat::Lgl && name.find('#') != std::string_view::npos) ||
        (format == GraphFormat::Lgl && name == "#"))
      return false;
  }
  // A comment first, so that a name starting with the bytes of a byte-order
  // mark is not taken for one (LGL's lines start with '#' anyway).
  if (format != GraphFormat::Lgl)
    out += "# written back\n";
  for (unsigned int i = 0; i < g.nodeCount(); ++i)
    out += format == GraphFormat::Lgl       ? "# " + std::string(g.name(i)) + "\n"
           : format == GraphFormat::AdjList ? std::string(g.name(i)) + "\n"
                                            : std::string(g.name(i)) + " 0\n";
  for (vmr::edge e : g.graph->edges()) {
    const std::string s(g.name(g.indexOf(g.graph->source(e))));
    const std::string t(g.name(g.indexOf(g.graph->target(e))));
    std::string weight;
    if (g.weights)
      vmr::graphio::appendDouble(weight, g.weights->getEdgeValue(e));
    if (format == GraphFormat::AdjList)
      out += s + " " + t + "\n";
    else if (format == GraphFormat::MultilineAdjList)
      out += s + " 1\n" + t + (g.weights ? " {'weight': " + weight + "}\n" : " {}\n");
    else
      out += "# " + s + "\n" + t + (g.weights ? " " + weight : "") + "\n";
  }
  return true;
}

// A name as GML gives it back: bytes that are not UTF-8 read as Latin-1.
inline std::string gmlReading(std::string_view name) {
  std::string out;
  std::size_t at = 0;
  while (at < name.size()) {
    const std::size_t start = at;
    std::uint32_t c;
    if (vmr::graphio::nextCodePoint(name, at, c)) {
      out.append(name.substr(start, at - start));
    } else {
      vmr::graphio::appendUtf8(out, static_cast<unsigned char>(name[at]));
      ++at;
    }
  }
  return out;
}

// Whether two attribute values are the same, as the format gives a's back.
inline bool sameValue(vmr::graphio::AttributeType ta, const vmr::graphio::AttributeValue &a,
                      vmr::graphio::AttributeType tb, const vmr::graphio::AttributeValue &b,
                      GraphFormat format) {
  using vmr::graphio::holdsInteger;
  using vmr::graphio::holdsReal;
  auto real = [](vmr::graphio::AttributeType t, const vmr::graphio::AttributeValue &v) {
    return holdsInteger(t) ? static_cast<double>(v.integer) : v.real;
  };
  if (holdsInteger(ta) && holdsInteger(tb))
    return a.integer == b.integer;
  if ((holdsInteger(ta) || holdsReal(ta)) && (holdsInteger(tb) || holdsReal(tb))) {
    double x = real(ta, a), y = real(tb, b);
    return x == y || (std::isnan(x) && std::isnan(y));
  }
  if (ta == vmr::graphio::AttributeType::String && tb == ta)
    return (format == GraphFormat::Gml ? gmlReading(a.text) : std::string(a.text)) == b.text;
  return false;
}

// The difference between the written columns of a and the columns of b.
inline std::string columnDifference(const vmr::graphio::LoadedGraph &a,
                                    const vmr::graphio::LoadedGraph &b, GraphFormat format,
                                    const vmr::graphio::NodeResult &result) {
  vmr::graphio::OutputFormat out = format == GraphFormat::Gml ? vmr::graphio::OutputFormat::Gml
                                   : format == GraphFormat::Gexf
                                       ? vmr::graphio::OutputFormat::Gexf
                                       : vmr::graphio::OutputFormat::Graphml;
  const vmr::graphio::WrittenColumns written = vmr::graphio::columnsFor(out, a, result);
  for (int kind = 0; kind < 2; ++kind) {
    const auto &columns = kind == 0 ? written.nodes : written.edges;
    const vmr::graphio::AttributeTable &table = kind == 0 ? b.attributes.nodes : b.attributes.edges;
    for (const vmr::graphio::AttributeColumn *c : columns) {
      // GML's labels are the names (the column comes back with them).
      if (format == GraphFormat::Gml && kind == 0 && c->name() == "label")
        continue;
      const std::string what =
          (kind == 0 ? "node column '" : "edge column '") + printable(c->name()) + "'";
      const vmr::graphio::AttributeColumn *d = table.find(c->name());
      if (d == nullptr)
        return what + " is lost";
      if (format == GraphFormat::Graphml && d->type() != c->type())
        return what + " changes its type";
      if (d->size() != c->size())
        return what + ": " + std::to_string(c->size()) + " values became " +
               std::to_string(d->size());
      for (std::size_t k = 0; k < c->size(); ++k)
        if (c->indexAt(k) != d->indexAt(k) ||
            !sameValue(c->type(), c->valueAt(k), d->type(), d->valueAt(k), format))
          return what + ": value " + std::to_string(k) + " differs";
    }
  }
  return "";
}

// The difference between two graphs, or "" when they are equal; b's names
// are compared with a's as the format gives them back.
inline std::string graphDifference(const vmr::graphio::LoadedGraph &a,
                                   const vmr::graphio::LoadedGraph &b,
                                   GraphFormat format = GraphFormat::EdgeList) {
  if (a.directed != b.directed)
    return "direction differs";
  if (a.nodeCount() != b.nodeCount())
    return "node count " + std::to_string(a.nodeCount()) + " became " +
           std::to_string(b.nodeCount());
  for (unsigned int i = 0; i < a.nodeCount(); ++i)
    if ((format == GraphFormat::Gml ? gmlReading(a.name(i)) : std::string(a.name(i))) != b.name(i))
      return "node " + std::to_string(i) + " '" + printable(a.name(i)) + "' became '" +
             printable(b.name(i)) + "'";
  const std::vector<vmr::edge> &ea = a.graph->edges();
  const std::vector<vmr::edge> &eb = b.graph->edges();
  if (ea.size() != eb.size())
    return "edge count " + std::to_string(ea.size()) + " became " + std::to_string(eb.size());
  for (std::size_t k = 0; k < ea.size(); ++k) {
    auto ends = [](const vmr::graphio::LoadedGraph &g, vmr::edge e) {
      return std::make_pair(g.indexOf(g.graph->source(e)), g.indexOf(g.graph->target(e)));
    };
    if (ends(a, ea[k]) != ends(b, eb[k]))
      return "edge " + std::to_string(k) + " joins other nodes";
  }
  if ((a.weights != nullptr) != (b.weights != nullptr))
    return "weights are read in one graph only";
  if (a.weights != nullptr)
    for (std::size_t k = 0; k < ea.size(); ++k)
      if (a.weights->getEdgeValue(ea[k]) != b.weights->getEdgeValue(eb[k]))
        return "the weight of edge " + std::to_string(k) + " differs";
  return "";
}

// Runs the round trip; false, with the reason in failure, on a fault.
inline bool roundTrip(GraphFormat format, const std::uint8_t *data, std::size_t size,
                      std::string &failure) {
  const std::string_view content(reinterpret_cast<const char *>(data), size);
  const bool weights = format != GraphFormat::EdgeList && size > 0 && (data[0] & 1) != 0;
  try {
    EdgeListRead how;
    how.options.declaredNodesWithoutBytes = declaredNodesWithoutBytes;
    if (format == GraphFormat::EdgeList && size > 0) {
      using vmr::graphio::CommentLines;
      using vmr::graphio::Delimiter;
      const Delimiter delimiters[] = {Delimiter::Auto,  Delimiter::Tab,      Delimiter::Comma,
                                      Delimiter::Space, Delimiter::Auto,     Delimiter::Semicolon,
                                      Delimiter::Auto,  Delimiter::Semicolon};
      const CommentLines comments[] = {CommentLines::Auto, CommentLines::Auto, CommentLines::Auto,
                                       CommentLines::Auto, CommentLines::All,  CommentLines::Auto,
                                       CommentLines::None, CommentLines::None};
      const unsigned form = ((data[0] >> 4) & 3) | ((data[0] >> 5) & 4);
      how.options.delimiter = delimiters[form];
      how.options.comments = comments[form];
      how.options.weights = (data[0] & 0x40) != 0;
    }
    ReadOutcome first = readGraph(format, content, 0, weights, how);
    if (format == GraphFormat::EdgeList && size > 0) {
      const std::size_t piece = 1 + data[0] % 7;
      EdgeListRead split = how;
      split.settings = {2 + data[0] % 3, std::size_t(1) + data[0] % 13};
      ReadOutcome pieces = readGraph(format, content, piece, weights, split);
      if (first.graph.has_value() != pieces.graph.has_value() || first.error != pieces.error ||
          first.notes != pieces.notes) {
        failure = "read in pieces of " + std::to_string(piece) + " on " +
                  std::to_string(split.settings.threads) + " threads gives '" + pieces.error +
                  "', in one '" + first.error + "' (or other notes)";
        return false;
      }
      if (first.graph) {
        std::string difference = graphDifference(*first.graph, *pieces.graph);
        if (!difference.empty()) {
          failure = "read in pieces of " + std::to_string(piece) + ": " + difference;
          return false;
        }
      }
    }
    if (!first.graph)
      return true;

    std::string written;
    vmr::graphio::NodeResult result;
    result.column = "community";
    result.integral = true;
    result.values.assign(first.graph->nodeCount(), 0.0);
    if (format == GraphFormat::EdgeList) {
      writeEdgeList(written, *first.graph);
    } else if (format == GraphFormat::Pajek) {
      writePajek(written, *first.graph);
    } else if (format == GraphFormat::Dot) {
      if (!writeDot(written, *first.graph))
        return true;
    } else if (format == GraphFormat::MatrixMarket) {
      writeMatrixMarket(written, *first.graph);
    } else if (format == GraphFormat::Metis) {
      writeMetis(written, *first.graph);
    } else if (format == GraphFormat::Json) {
      writeNodeLinkJson(written, *first.graph);
    } else if (format == GraphFormat::AdjList || format == GraphFormat::MultilineAdjList ||
               format == GraphFormat::Lgl) {
      if (!writeAdjacency(written, *first.graph, format))
        return true;
    } else {
      vmr::graphio::StringSink sink;
      try {
        if (format == GraphFormat::Gml)
          vmr::graphio::writeGml(sink, *first.graph, result);
        else if (format == GraphFormat::Gexf)
          vmr::graphio::writeGexf(sink, *first.graph, result);
        else
          vmr::graphio::writeGraphml(sink, *first.graph, result);
      } catch (const vmr::graphio::OutputError &) {
        return true;
      }
      written = sink.text();
    }

    EdgeListRead back;
    back.options.delimiter = vmr::graphio::Delimiter::Comma;
    back.options.header = vmr::graphio::HeaderLine::Absent;
    back.options.weights = how.options.weights;
    ReadOutcome second = readGraph(format, written, 0, weights, back);
    if (!second.graph) {
      failure =
          "the written form is refused: " + second.error + "\nwritten:\n" + printable(written);
      return false;
    }
    std::string difference = graphDifference(*first.graph, *second.graph, format);
    if (difference.empty() && (format == GraphFormat::Gml || format == GraphFormat::Graphml ||
                               format == GraphFormat::Gexf))
      difference = columnDifference(*first.graph, *second.graph, format, result);
    if (!difference.empty()) {
      failure = difference + "\nwritten:\n" + printable(written);
      return false;
    }
    return true;
  } catch (const std::exception &e) {
    failure = std::string("exception other than InputError: ") + e.what();
    return false;
  }
}

} // namespace vmrfuzz

#endif
