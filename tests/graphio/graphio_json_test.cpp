// networkx's JSON forms: node_link_data, adjacency_data and cytoscape_data,
// compact, indented or with sorted keys, read as networkx means them, and
// the refusals of what is none of them.
#include "graphio/Errors.h"
#include "graphio/Hint.h"
#include "graphio/json/NetworkxJsonReader.h"
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

using clitest::edgeNames;
using clitest::nodeNames;
using clitest::weightsOf;
using vmr::graphio::hint;
using vmr::graphio::InputError;
using vmr::graphio::LoadedGraph;
using vmr::graphio::ReadOptions;
using vmr::graphio::Setting;
using Names = std::vector<std::string>;

namespace {

// Reads text under the fixed name "g.json", which begins the expected note. Weights are off unless
// asked for, and a null notes pointer drops the notes, so tests that pass none say nothing about
// them.
LoadedGraph readJson(const std::string &text, std::vector<std::string> *notes = nullptr,
                     bool weights = false) {
  ReadOptions options;
  options.weights = weights;
  return vmr::graphio::readNetworkxJson(
      text, "g.json",
      [notes](const std::string &n) {
        if (notes != nullptr)
          notes->push_back(n);
      },
      options);
}

// A JSON text and the graph it must give. Nodes and edges are compared in order, and weights holds
// one value per edge in that same order; the label becomes part of the test's name and must be
// unique in the suite.
struct JsonForm {
  const char *label;
  std::string text;
  Names nodes;
  Names edges;
  bool directed;
  std::vector<double> weights;
};

class JsonForms : public ::testing::TestWithParam<JsonForm> {};

// Every form is read with weights on, so an edge without a weight shows up as 1: the second edge
// of NodeLinkCompact has none and is expected as {2.5, 1}.
TEST_P(JsonForms, ReadAsNetworkxMeansThem) {
  const JsonForm &c = GetParam();
  LoadedGraph g = readJson(c.text, nullptr, true);
  EXPECT_EQ(nodeNames(g), c.nodes);
  EXPECT_EQ(edgeNames(g), c.edges);
  EXPECT_EQ(g.directed, c.directed);
  EXPECT_EQ(weightsOf(g), c.weights);
}

// Numeric ids keep the text of the file, so 2.50 names a node "2.50", not "2.5", and in the
// Cytoscape case the number 7 finds the id "7". With sorted keys the edges come before the nodes
// they name. An undirected adjacency lists an edge at both ends: a has b and a, b has a and c, c
// has b, and these five entries make three edges, a-b, a-a and b-c. In a directed one each entry
// is an edge of its own, so x-y and y-x both stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonForms,
    ::testing::Values(
        JsonForm{
            "NodeLinkCompact",
            R"({"directed": false, "multigraph": false, "graph": {}, "nodes": [{"id": "a b"}, )"
            R"({"id": 1}, {"id": 2.50}, {"id": "lone"}], "links": [{"weight": 2.5, "source": )"
            R"("a b", "target": 1}, {"source": 1, "target": 2.50}]})",
            {"a b", "1", "2.50", "lone"},
            {"a b-1", "1-2.50"},
            false,
            {2.5, 1}},
        JsonForm{"NodeLinkSortedKeysLinksFirstEdgesKey",
                 "{\n  \"directed\": true,\n  \"edges\": [\n    {\"source\": \"b\", \"target\": "
                 "\"a\"}\n  ],\n  \"graph\": {\"name\": \"g\"},\n  \"multigraph\": false,\n  "
                 "\"nodes\": [\n    {\"id\": \"a\", \"color\": \"red\"},\n    {\"id\": \"b\"}\n  "
                 "]\n}\n",
                 {"a", "b"},
                 {"b-a"},
                 true,
                 {1}},
        JsonForm{
            "AdjacencyUndirectedOnceEach",
            R"({"directed": false, "multigraph": false, "graph": [], "nodes": [{"id": "a"}, )"
            R"({"id": "b"}, {"id": "c"}], "adjacency": [[{"weight": 2, "id": "b"}, {"id": "a"}], )"
            R"([{"weight": 2, "id": "a"}, {"id": "c"}], [{"id": "b"}]]})",
            {"a", "b", "c"},
            {"a-b", "a-a", "b-c"},
            false,
            {2, 1, 1}},
        JsonForm{"AdjacencyDirectedEveryEntry",
                 R"({"adjacency": [[{"id": "y"}, {"id": "x"}], [{"id": "x"}]], "directed": true, )"
                 R"("graph": [], "multigraph": false, "nodes": [{"id": "x"}, {"id": "y"}]})",
                 {"x", "y"},
                 {"x-y", "x-x", "y-x"},
                 true,
                 {1, 1, 1}},
        JsonForm{"Cytoscape",
                 R"({"data": [], "directed": false, "multigraph": false, "elements": {"nodes": )"
                 R"([{"data": {"id": "a", "value": "a", "name": "a"}}, {"data": {"id": "7", )"
                 R"("value": 7, "name": "7"}}], "edges": [{"data": {"weight": 0.5, "source": )"
                 R"("a", "target": 7}}]}})",
                 {"a", "7"},
                 {"a-7"},
                 false,
                 {0.5}}),
    [](const ::testing::TestParamInfo<JsonForm> &info) { return std::string(info.param.label); });

// A node attribute (club) and an edge attribute (w) are both left out, yet a single note covers
// them. The list given as w does not make the reader refuse the file, and the note carries no line
// number.
TEST(NetworkxJson, AttributesBeyondTheWeightGetOneNote) {
  std::vector<std::string> notes;
  readJson(R"({"directed": false, "nodes": [{"id": "a", "club": "x"}, {"id": "b"}],)"
           R"( "links": [{"source": "a", "target": "b", "w": [1, 2]}]})",
           &notes, true);
  EXPECT_EQ(notes,
            (Names{"g.json: note: node and edge attributes other than the weight are not read"}));
}

// One refused text with its error. The line is 0 for every case but the syntax error, since the
// other messages point to their place by list and index, such as nodes[1], counted from 0.
struct BadJson {
  const char *label;
  std::string text;
  std::size_t line;
  std::string message;
};

class JsonRefuses : public ::testing::TestWithParam<BadJson> {};

// The handler compares line and message exactly, which EXPECT_THROW could not do, and an accepted
// text fails through FAIL.
TEST_P(JsonRefuses, WithTheReason) {
  const BadJson &c = GetParam();
  try {
    // Weights are asked for because the BadWeight case expects its refusal from the value of a
    // weight.
    readJson(c.text, nullptr, true);
    FAIL() << "accepted";
  } catch (const InputError &e) {
    EXPECT_EQ(e.line(), c.line);
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonRefuses,
    ::testing::Values(
        BadJson{"NotJson", "{\n \"nodes\": [\n  {\"id\": 1},,\n", 3,
                "not JSON: syntax error while parsing value - unexpected ','; expected '[', '{', "
                "or a literal"},
        BadJson{"CommunityTable", "[{\"node\": \"a\", \"community\": 0}]", 0,
                "a JSON array, not an object: not a networkx graph (node_link_data, "
                "adjacency_data or cytoscape_data); a community table is read with " +
                    hint(Setting::Truth)},
        BadJson{"NoForm", "{\"nodes\": []}", 0,
                "a JSON object without \"links\", \"edges\", \"adjacency\" or \"elements\": not a "
                "networkx graph (node_link_data, adjacency_data or cytoscape_data)"},
        BadJson{"NoId", "{\"nodes\": [{\"id\": \"a\"}, {\"name\": \"b\"}], \"links\": []}", 0,
                "nodes[1] has no \"id\""},
        BadJson{"TupleNode", "{\"nodes\": [{\"id\": [0, 1]}], \"links\": []}", 0,
                "nodes[0].id is a list or an object: networkx's tuple nodes are not read; name "
                "the nodes by strings or numbers"},
        BadJson{"TwiceTheSameId", "{\"nodes\": [{\"id\": \"1\"}, {\"id\": 1}], \"links\": []}", 0,
                "nodes[1]: a second node with the id '1'"},
        BadJson{"UnknownEnd",
                "{\"nodes\": [{\"id\": \"a\"}], \"links\": [{\"source\": \"a\", \"target\": "
                "\"z\"}]}",
                0, "links[0]: the target 'z' is no node of the nodes list"},
        BadJson{"NodesNotAList", "{\"nodes\": {}, \"links\": []}", 0, "nodes must be a list"},
        BadJson{"BadWeight",
                "{\"nodes\": [{\"id\": \"a\"}], \"links\": [{\"source\": \"a\", \"target\": "
                "\"a\", \"weight\": \"heavy\"}]}",
                0, "edge weight 'heavy' is not a finite number >= 0"},
        BadJson{"TooDeep", "{\"graph\": " + std::string(300, '[') + std::string(300, ']') + "}", 0,
                "JSON nested more than 256 deep"}),
    [](const ::testing::TestParamInfo<BadJson> &info) { return std::string(info.param.label); });

} // namespace
