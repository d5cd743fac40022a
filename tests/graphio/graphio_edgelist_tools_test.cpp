// Edge lists as other tools write them read as those tools meant: networkx
// (write_edgelist with tabs and names with blanks, with its attribute
// dictionaries, write_weighted_edgelist) and igraph (write_edgelist,
// write_ncol), written in the test by Debian's /usr/bin/python3 when it has
// the module (skipped with a message otherwise), and pandas (to_csv with a
// header, as CSV and as TSV), from fixtures pandas 1.5 wrote, and, when
// Debian's python3-pandas is there, files pandas writes in the test.
#include "graphio/Errors.h"
#include "graphio/edgelist/EdgeListReader.h"
#include "graphio/input/ContentFormat.h"
#include "graphio/input/InputSource.h"
#include "tests/support/cli_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tuple>

namespace {

using clitest::TempDir;
using vmr::graphio::LoadedGraph;
using vmr::graphio::ReadOptions;

// Edges are compared by node name rather than by node number, so a test does not depend on how the
// reader numbers nodes. The weight comparison is exact, which suits the weights used here: values
// such as 0.25, 1.5 or 0.125 have an exact binary form.
struct Edge {
  std::string source, target;
  double weight; // -1 when not read
  bool operator==(const Edge &o) const {
    return source == o.source && target == o.target && weight == o.weight;
  }
};

// GoogleTest finds this operator when an EXPECT_EQ on edge vectors fails, and prints edges as
// readable text instead of raw bytes.
std::ostream &operator<<(std::ostream &out, const Edge &e) {
  return out << e.source << " -- " << e.target << " (" << e.weight << ")";
}

// Reads the file and turns each graph edge back into its two names by going from edge to endpoint,
// to index, to name. Notes are appended to the vector, not put in place of what it holds, so a
// caller that reuses one must clear it between reads. A null pointer drops them.
std::vector<Edge> readEdges(const std::string &path, bool weights,
                            std::vector<std::string> *notes = nullptr) {
  ReadOptions options;
  options.weights = weights;
  vmr::graphio::InputSource input(path);
  LoadedGraph g = vmr::graphio::readEdgeList(input, options, [notes](const std::string &n) {
    if (notes != nullptr)
      notes->push_back(n);
  });
  // The names are copied into std::string because g is local and the edges are returned after it
  // is gone. Without a weights property the weight becomes -1.0, the same marker the expected
  // lists use, so unweighted reads compare equal.
  std::vector<Edge> edges;
  for (vmr::edge e : g.graph->edges())
    edges.push_back(Edge{std::string(g.name(g.indexOf(g.graph->source(e)))),
                         std::string(g.name(g.indexOf(g.graph->target(e)))),
                         g.weights ? g.weights->getEdgeValue(e) : -1.0});
  return edges;
}

// Runs a Python script in dir with Debian's interpreter; false when the
// interpreter or module is missing (the script exits with 77 then).
bool runPython(const TempDir &dir, const std::string &script, std::string &why) {
  clitest::writeFile(dir.path("write.py"), script);
  // The scripts open their files by bare name, so the shell changes into the temporary directory
  // first; the test process keeps its own working directory. Standard error goes into py.out too,
  // so a Python traceback ends up in why.
  const std::string command = "cd " + clitest::shellQuote(dir.root().string()) +
                              " && /usr/bin/python3 write.py > py.out 2>&1";
  // std::system returns a wait status, not the exit code, so WIFEXITED has to hold before
  // WEXITSTATUS means anything.
  int status = std::system(command.c_str());
  why = clitest::readFile(dir.path("py.out"));
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    return true;
  // Only 77, which the scripts use for a failed import, passes quietly. Any other unsuccessful end
  // records a failure here, and the test still counts as failed although the caller then goes on
  // to GTEST_SKIP.
  if (!(WIFEXITED(status) && WEXITSTATUS(status) == 77))
    ADD_FAILURE() << "the Python script failed: " << why;
  return false;
}

// Every written file against the edges the script recorded in
// expected.json: {file: {"ordered": B, "edges": [[u, v, w or null]]}}, in the
// order the tool wrote them when it says (else compared sorted).
void expectWhatWasWritten(const TempDir &dir) {
  auto expected = nlohmann::json::parse(clitest::readFile(dir.path("expected.json")));
  // With no entries the loop below would check nothing and pass. A failed ASSERT returns from this
  // helper only, not from the test that called it.
  ASSERT_FALSE(expected.empty());
  for (const auto &[file, entry] : expected.items()) {
    const auto &edges = entry["edges"];
    SCOPED_TRACE(file);
    // The first edge decides for the whole file, so a script must record weights for all edges of
    // a file or for none. Files recorded with null, such as tab.edges, are read without weights
    // and have -1.0 on both sides.
    const bool weighted = !edges.empty() && !edges[0][2].is_null();
    std::vector<Edge> want;
    for (const auto &e : edges)
      want.push_back(Edge{e[0].get<std::string>(), e[1].get<std::string>(),
                          weighted ? e[2].get<double>() : -1.0});
    std::vector<std::string> notes;
    std::vector<Edge> got = readEdges(dir.path(file), weighted, &notes);
    // Sorting only removes the order of the lines. The two ends of an edge are not swapped, so an
    // edge read as b, a still differs from one recorded as a, b.
    if (!entry["ordered"].get<bool>()) {
      auto order = [](const Edge &a, const Edge &b) {
        return std::tie(a.source, a.target, a.weight) < std::tie(b.source, b.target, b.weight);
      };
      std::sort(want.begin(), want.end(), order);
      std::sort(got.begin(), got.end(), order);
    }
    // EXPECT rather than ASSERT, so one bad file does not hide the results of the others;
    // SCOPED_TRACE names the file in the message.
    EXPECT_EQ(got, want);
    for (const std::string &n : notes) { // no header guessed, no weights left unread
      EXPECT_EQ(n.find("header"), std::string::npos) << n;
      EXPECT_EQ(n.find("weights?"), std::string::npos) << n;
    }
  }
}

// The tab file has a comma in one name and two blanks in a row in another, so only the tab can
// separate its fields, and one of its edges has no weight. In the partition graph the weights
// cycle through (i % 7) / 4, so edge 5 gets 1.25 and edge 7 gets 0 again.
TEST(EdgeListFromTools, Networkx) {
  TempDir dir;
  std::string why;
  // The script is a raw string: a \t or \n in it reaches Python as an escape, and the text must
  // not contain a closing parenthesis directly followed by a double quote, which would end the
  // literal.
  if (!runPython(dir, R"(
import json, sys
try:
    import networkx as nx
except ImportError:
    sys.exit(77)
expected = {}
def record(name, graph, weight=None):
    expected[name] = {"ordered": True,
                      "edges": [[str(u), str(v), d.get(weight) if weight else None]
                                for u, v, d in graph.edges(data=True)]}
G = nx.Graph()
G.add_edge("Smith J", "Doe, K", weight=1.5, color="red")
G.add_edge("Doe, K", "Ann  Lee", weight=2.0)
G.add_edge("Ann  Lee", "Smith J")
G.add_edge("x", "Smith J", weight=0.5)
nx.write_edgelist(G, "tab.edges", delimiter="\t")
record("tab.edges", G)
H = nx.planted_partition_graph(4, 10, 0.6, 0.05, seed=3)
for i, (u, v) in enumerate(H.edges()):
    H[u][v]["weight"] = (i % 7) / 4
    H[u][v]["color"] = "red"
nx.write_edgelist(H, "attributes.edges")
record("attributes.edges", H)
nx.write_weighted_edgelist(H, "weighted.edges")
record("weighted.edges", H, "weight")
json.dump(expected, open("expected.json", "w"))
)",
                 why))
    GTEST_SKIP() << "/usr/bin/python3 with networkx is not available: " << why;
  expectWhatWasWritten(dir);
}

// The edge list holds vertex numbers and the ncol file holds the names v0 to v59, so the same
// edges are expected under two namings. Weights run from 0 to 1 in steps of 0.125: edge 10 gets
// (10 % 9) * 0.125 = 0.125.
TEST(EdgeListFromTools, Igraph) {
  TempDir dir;
  std::string why;
  if (!runPython(dir, R"(
import json, random, sys
try:
    import igraph as ig
except ImportError:
    sys.exit(77)
random.seed(1)
g = ig.Graph.Erdos_Renyi(n=60, m=200)
g.vs["name"] = ["v%d" % i for i in range(g.vcount())]
g.es["weight"] = [(i % 9) * 0.125 for i in range(g.ecount())]
g.write_edgelist("igraph.edges")
g.write_ncol("igraph.ncol", names="name", weights="weight")
# igraph writes the edges in an order of its own.
expected = {
    "igraph.edges": {"ordered": False,
                     "edges": [[str(e.source), str(e.target), None] for e in g.es]},
    "igraph.ncol": {"ordered": False,
                    "edges": [[g.vs[e.source]["name"], g.vs[e.target]["name"], e["weight"]]
                              for e in g.es]},
}
json.dump(expected, open("expected.json", "w"))
)",
                 why))
    GTEST_SKIP() << "/usr/bin/python3 with igraph is not available: " << why;
  expectWhatWasWritten(dir);
}

// Names that begin with '#' or '%' (hashtags) and headers of every kind, as
// networkx's write_edgelist and pandas' to_csv write them: each file read as
// its writer meant, a header taken whenever the writer wrote one.
TEST(EdgeListFromTools, HashtagsAndHeadersAsNetworkxAndPandasWriteThem) {
  TempDir dir;
  std::string why;
  // The expected edges come from G.edges, not from the list the graph was built from, because
  // networkx walks the nodes in the order they were added. The edge added as alice, #python is
  // therefore listed and written as #python, alice, right after #python, #rstats.
  if (!runPython(dir, R"(
import json, sys
try:
    import networkx as nx
    import pandas as pd
except ImportError:
    sys.exit(77)
expected = {}
def record(name, edges, weighted, header):
    expected[name] = {"edges": [[str(u), str(v), w if weighted else None] for u, v, w in edges],
                      "header": header}
G = nx.Graph()
for u, v, w in [("#python", "#rstats", 2.0), ("#rstats", "%cpp", 1.0), ("alice", "#python", 0.5),
                ("#python", "bob", 1.5), ("bob", "%cpp", 3.0)]:
    G.add_edge(u, v, weight=w)
edges = [(u, v, d["weight"]) for u, v, d in G.edges(data=True)]
for name, delimiter in [("nx-tab.edges", "\t"), ("nx-comma.edges", ","), ("nx-space.edges", " "),
                        ("nx-semicolon.edges", ";")]:
    nx.write_edgelist(G, name, delimiter=delimiter)
    record(name, edges, False, False)
    nx.write_edgelist(G, "bare-" + name, delimiter=delimiter, data=False)
    record("bare-" + name, edges, False, False)
nx.write_weighted_edgelist(G, "nx-weighted.edges")
record("nx-weighted.edges", edges, True, False)
frame = pd.DataFrame(edges, columns=["source", "target", "weight"])
frame.to_csv("pd-noindex.csv", index=False)
record("pd-noindex.csv", edges, True, True)
frame.to_csv("pd-index.csv")
record("pd-index.csv", edges, True, True)
frame.to_csv("pd-index.tsv", sep="\t")
record("pd-index.tsv", edges, True, True)
frame.to_csv("pd-semicolon.csv", sep=";", decimal=",", index=False)
record("pd-semicolon.csv", edges, True, True)
# Column names that are no known pair, over names and over numbers.
people = [("ann", "bob", 1.0), ("bob", "cy", 2.0), ("cy", "ann", 0.5), ("dee", "ann", 1.0)]
for columns in [["person", "friend"], ["u", "v"], ["gene1", "gene2"], ["head", "tail"]]:
    name = "pd-%s.csv" % columns[0]
    pd.DataFrame([e[:2] for e in people], columns=columns).to_csv(name, index=False)
    record(name, people, False, True)
    pd.DataFrame([e[:2] for e in people], columns=columns).to_csv(name + ".tsv", sep="\t",
                                                                  index=False)
    record(name + ".tsv", people, False, True)
numbers = [(1, 2, 900.0), (2, 3, 150.0), (3, 1, 400.0)]
for columns in [["from_id", "to_id", "score"], ["protein1", "protein2", "combined_score"],
                ["citing", "cited", "year"]]:
    name = "pd-%s.csv" % columns[0]
    pd.DataFrame(numbers, columns=columns).to_csv(name, index=False)
    record(name, numbers, True, True)
    pd.DataFrame(numbers, columns=columns).to_csv(name + ".txt", sep=" ", index=False)
    record(name + ".txt", numbers, True, True)
json.dump(expected, open("expected.json", "w"))
)",
                 why))
    GTEST_SKIP() << "/usr/bin/python3 with networkx and pandas is not available: " << why;
  // These entries carry "header" instead of "ordered", and many files are meant to give a header
  // note, which expectWhatWasWritten rejects. Hence the separate loop, which compares in the
  // writer's order.
  auto expected = nlohmann::json::parse(clitest::readFile(dir.path("expected.json")));
  // The script records 27 files: 9 from networkx, 4 from the weighted frame, 8 over people and 6
  // over numbers. The bound catches a script that stops recording a good part of them.
  ASSERT_GT(expected.size(), 20u);
  for (const auto &[file, entry] : expected.items()) {
    SCOPED_TRACE(file);
    const auto &edges = entry["edges"];
    // Taking the first edge without a check relies on each recorded list having at least one edge.
    const bool weighted = !edges[0][2].is_null();
    std::vector<Edge> want;
    for (const auto &e : edges)
      want.push_back(Edge{e[0].get<std::string>(), e[1].get<std::string>(),
                          weighted ? e[2].get<double>() : -1.0});
    std::vector<std::string> notes;
    EXPECT_EQ(readEdges(dir.path(file), weighted, &notes), want);
    // Either wording counts as a header; the second is for files where pandas also wrote its row
    // index. The comparison below works both ways, so a header note on a networkx file fails as
    // well.
    const bool headerNoted = std::any_of(notes.begin(), notes.end(), [](const std::string &n) {
      return n.find("is taken as a header") != std::string::npos ||
             n.find("is a header over an index column") != std::string::npos;
    });
    EXPECT_EQ(headerNoted, entry["header"].get<bool>()) << ::testing::PrintToString(notes);
  }
}

// Formats networkx and igraph write that this program does not read: each
// refused by its name, never read as an edge list.
TEST(EdgeListFromTools, FormatsNotReadAreRefusedByName) {
  TempDir dir;
  std::string why;
  // The bare graph6 file is written without its format marker, so it has to be recognised from the
  // data itself. The flow file uses vertices 0 and 33, the first and last of the 34 in the Zachary
  // graph.
  if (!runPython(dir, R"(
import json, sys
try:
    import networkx as nx
    import igraph as ig
except ImportError:
    sys.exit(77)
G = nx.petersen_graph()
nx.write_graph6(G, "g.g6")
nx.write_graph6(G, "bare.g6", header=False)
nx.write_sparse6(G, "g.s6")
open("forest.txt", "w").write(nx.forest_str(nx.balanced_tree(2, 2)) + "\n")
open("forest-ascii.txt", "w").write(nx.forest_str(nx.balanced_tree(2, 2), ascii_only=True) + "\n")
g = ig.Graph.Famous("Zachary")
g.write_adjacency("adjacency.txt")
g.es["capacity"] = [1] * g.ecount()
g.write_dimacs("flow.dimacs", source=0, target=33, capacity="capacity")
json.dump({"g.g6": "graph6", "bare.g6": "graph6", "g.s6": "sparse6",
           "forest.txt": "networkx's forest_str drawing",
           "forest-ascii.txt": "networkx's forest_str drawing",
           "adjacency.txt": "an adjacency matrix", "flow.dimacs": "DIMACS"},
          open("expected.json", "w"))
)",
                 why))
    GTEST_SKIP() << "/usr/bin/python3 with networkx and igraph is not available: " << why;
  auto expected = nlohmann::json::parse(clitest::readFile(dir.path("expected.json")));
  for (const auto &[file, name] : expected.items()) {
    SCOPED_TRACE(file);
    const std::string head = clitest::readFile(dir.path(file));
    try {
      // The file's text is handed over directly, and "F" is the label that the error message is
      // expected to start with.
      vmr::graphio::chooseInputFormat("", "-", head, "F");
      // Coming back without an exception is the failure. It is not fatal, so the remaining formats
      // are still tried.
      ADD_FAILURE() << "read as a graph";
    } catch (const vmr::graphio::InputError &e) {
      // Finding the text with rfind at position 0 tests that the message starts with it. For g.g6
      // that is "F: looks like graph6;", where the semicolon makes sure the format name ends
      // there.
      EXPECT_EQ(e.describe().rfind("F: looks like " + name.get<std::string>() + ";", 0), 0u)
          << e.describe();
    }
  }
}

// This test needs no Python, since it reads stored fixtures. The expected names cover a comma and
// double quotes inside a name, and 007, which must keep its zeros because names are text.
TEST(EdgeListFromTools, PandasToCsvWithAHeader) {
  const std::string data = VEMORA_SOURCE_DIR "/tests/data/";
  std::vector<std::string> notes;
  EXPECT_EQ(readEdges(data + "pandas_to_csv.csv", true, &notes),
            (std::vector<Edge>{{"Smith, J", "Doe \"KD\" K", 1.5},
                               {"Doe \"KD\" K", "Roe L", 2.0},
                               {"Roe L", "Smith, J", 0.25},
                               {"1", "007", 3.0}}));
  // ASSERT, because the checks below index notes[0] and notes[1].
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_NE(notes[0].find(":1: note: the first line 'source,target,weight' is taken as a header"),
            std::string::npos)
      << notes[0];
  EXPECT_NE(notes[1].find(":3: note: fields are separated by commas, and the blanks in names "
                          "such as 'Roe L' are kept"),
            std::string::npos)
      << notes[1];
  // Without this the two notes of the CSV read would still be there, and the count below would be
  // 3 instead of 1.
  notes.clear();
  EXPECT_EQ(readEdges(data + "pandas_to_csv.tsv", false, &notes),
            (std::vector<Edge>{{"Smith, J", "Doe \"KD\" K", -1},
                               {"Doe \"KD\" K", "Roe L", -1},
                               {"Roe L", "Smith, J", -1},
                               {"1", "007", -1}}));
  EXPECT_EQ(notes.size(), 1u); // the header
}

} // namespace
