// Graph files written at test time by the tools people use, read as each
// writer means them: Graphviz (dot -Tcanon), networkx and igraph, run with
// Debian's /usr/bin/python3 (a test is skipped, with the reason, when the
// interpreter or a module is missing). Each script records, beside the
// files, what the writer was given: the nodes, the edges with their weights,
// the direction; the files are read through readGraphFile, by the format the
// name or the content says unless the record names one.
#include "graphio/GraphFile.h"
#include "tests/support/cli_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tuple>

namespace {

using clitest::TempDir;
using vmr::graphio::LoadedGraph;
using vmr::graphio::ReadOptions;

// Names stand for the ends rather than ids or indexes, so the comparison does not depend on the
// order in which a writer lists the nodes.
struct Edge {
  std::string source, target;
  double weight; // 1 when the writer gave none, -1 when weights are not read
  // All three fields take part, so parallel edges that differ only in weight sort the same way in
  // both lists before these are compared element by element.
  bool operator<(const Edge &o) const {
    return std::tie(source, target, weight) < std::tie(o.source, o.target, o.weight);
  }
  // The weights are compared without a tolerance. That holds because the scripts use whole
  // numbers, halves and quarters, which are exact both in binary and in a short decimal text; a
  // weight such as 0.1 / 3 could lose digits on its way through a file.
  bool operator==(const Edge &o) const {
    return source == o.source && target == o.target && weight == o.weight;
  }
};

// GoogleTest finds this operator through the type's namespace and prints a failed edge list with
// it; without it the elements would appear as raw bytes.
std::ostream &operator<<(std::ostream &out, const Edge &e) {
  return out << e.source << " - " << e.target << " (" << e.weight << ")";
}

// Runs a Python script in dir with Debian's interpreter; false when the
// interpreter or a module is missing (the script exits with 77 then).
bool runPython(const TempDir &dir, const std::string &script, std::string &why) {
  clitest::writeFile(dir.path("write.py"), script);
  // The scripts name their files relatively, so the change of directory is what puts them in dir.
  // Both output streams go to py.out, from where a traceback reaches the test's message.
  const std::string command = "cd " + clitest::shellQuote(dir.root().string()) +
                              " && /usr/bin/python3 write.py > py.out 2>&1";
  // The result is a wait status, not the exit code, so it has to go through WIFEXITED and
  // WEXITSTATUS before it is compared with 0 or 77.
  int status = std::system(command.c_str());
  why = clitest::readFile(dir.path("py.out"));
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    return true;
  // Exit code 77 is the scripts' own sign for a missing tool or module and is left to the caller
  // to report. Another code, or an end by a signal, fails the test here; the skip that fromTools
  // adds afterwards does not hide that failure.
  if (!(WIFEXITED(status) && WEXITSTATUS(status) == 77))
    ADD_FAILURE() << "the Python script failed: " << why;
  return false;
}

// An undirected edge's ends in a fixed order, so that a writer may give
// either.
Edge normal(Edge e, bool directed) {
  // Example: the record has d - a and the reader may give a - d; both become a - d. In a directed
  // graph the order is the meaning and is left alone.
  if (!directed && e.target < e.source)
    std::swap(e.source, e.target);
  return e;
}

// Every file against expected.json: {file: {"format": F or "", "directed": B,
// "weighted": B, "nodes": [names], "edges": [[u, v, w or null]]}}.
void expectWhatWasWritten(const TempDir &dir) {
  auto expected = nlohmann::json::parse(clitest::readFile(dir.path("expected.json")));
  // With an empty record the loop below would run zero times and the test would pass without
  // having read a file.
  ASSERT_FALSE(expected.empty());
  for (const auto &[file, entry] : expected.items()) {
    // Names the file in each failure of this round, as one script writes several.
    SCOPED_TRACE(file);
    const bool directed = entry["directed"].get<bool>();
    const bool weighted = entry["weighted"].get<bool>();
    std::vector<std::string> nodes = entry["nodes"].get<std::vector<std::string>>();
    std::vector<Edge> edges;
    // The third item is null where the writer gave no weight. In a weighted file ("d", "a", null)
    // becomes a - d with weight 1; in an unweighted one it becomes -1, whatever the item holds, to
    // match a graph that has no weights.
    for (const auto &e : entry["edges"])
      edges.push_back(normal(Edge{e[0].get<std::string>(), e[1].get<std::string>(),
                                  !weighted        ? -1.0
                                  : e[2].is_null() ? 1.0
                                                   : e[2].get<double>()},
                             directed));
    ReadOptions options;
    // Weights are asked for just where the record has them. Otherwise g.weights is expected to be
    // null, which gives the -1 used below.
    options.weights = weighted;
    std::vector<std::string> notes;
    LoadedGraph g;
    // A refused file is reported and the loop goes on, so one run shows the result for every file
    // of the script.
    try {
      g = vmr::graphio::readGraphFile(
          dir.path(file), entry["format"].get<std::string>(), options,
          [&notes](const std::string &n) { notes.push_back(n); }, nullptr);
    } catch (const std::exception &e) {
      ADD_FAILURE() << "refused: " << e.what();
      continue;
    }
    EXPECT_EQ(g.directed, directed);
    std::vector<std::string> names = clitest::nodeNames(g);
    // Both lists are sorted because a writer may order nodes freely. As they stay vectors, a name
    // that occurs twice still counts twice, which a set would hide.
    std::sort(names.begin(), names.end());
    std::sort(nodes.begin(), nodes.end());
    EXPECT_EQ(names, nodes);
    std::vector<Edge> got;
    // An edge leads to its end nodes, these to their indexes, and the indexes to names. A weighted
    // file for which the reader set no weights shows up here as -1 against the recorded values.
    for (vmr::edge e : g.graph->edges())
      got.push_back(normal(Edge{std::string(g.name(g.indexOf(g.graph->source(e)))),
                                std::string(g.name(g.indexOf(g.graph->target(e)))),
                                g.weights ? g.weights->getEdgeValue(e) : -1.0},
                           directed));
    std::sort(got.begin(), got.end());
    std::sort(edges.begin(), edges.end());
    EXPECT_EQ(got, edges);
    // Such a note says that the file has weights nobody asked for. It would mean that a file
    // recorded as unweighted is not so, and that the comparison above had left its weights out.
    for (const std::string &n : notes)
      EXPECT_EQ(n.find("ignored without"), std::string::npos) << n;
  }
}

// The Python helpers every script starts with.
const std::string prelude = R"(
import json, subprocess, sys
expected = {}
def record(name, nodes, edges, directed, weighted, fmt=""):
    expected[name] = {"format": fmt, "directed": directed, "weighted": weighted,
                      "nodes": [str(n) for n in nodes],
                      "edges": [[str(u), str(v), w] for u, v, w in edges]}
def record_nx(name, G, weighted=True, fmt=""):
    record(name, G.nodes(), [(u, v, d.get("weight")) for u, v, d in G.edges(data=True)],
           G.is_directed(), weighted, fmt)
def done():
    json.dump(expected, open("expected.json", "w"))
)";

// The prelude has to come first, since the scripts call record and done from it. done writes
// expected.json, so a script must call it last, after all its records.
void fromTools(const std::string &script, const char *what) {
  TempDir dir;
  std::string why;
  // The skip returns from this function. It has to, because a script that stopped early has left
  // no expected.json to read.
  if (!runPython(dir, prelude + script, why))
    GTEST_SKIP() << what << " is not available: " << why;
  expectWhatWasWritten(dir);
}

TEST(FormatsFromTools, DotFromGraphviz) {
  // The strict graph names the pair a, b twice, so dot keeps one edge, with the later weight 4. {d
  // e} -- a stands for two edges without a weight, which count as 1. The second file has no
  // extension and carries the layout attributes dot adds; its chain a -> b -> c gives two edges.
  fromTools(R"(
import shutil
if shutil.which("dot") is None:
    sys.exit(77)
source = ('strict graph G { node [shape=box]; a -- b -- c [weight=2.5]; {d e} -- a; '
          '"x y" -- a [weight=3]; b -- a [weight=4] }')
with open("canon.gv", "w") as f:
    f.write(subprocess.run(["dot", "-Tcanon"], input=source, capture_output=True, text=True,
                           check=True).stdout)
record("canon.gv", ["a", "b", "c", "d", "e", "x y"],
       [("a", "b", 4), ("b", "c", 2.5), ("d", "a", None), ("e", "a", None), ("x y", "a", 3)],
       False, True)
source = 'digraph { rankdir=LR; a -> b -> c; c -> a [label="back"]; }'
with open("layout", "w") as f:
    f.write(subprocess.run(["dot", "-Tdot"], input=source, capture_output=True, text=True,
                           check=True).stdout)
record("layout", ["a", "b", "c"], [("a", "b", None), ("b", "c", None), ("c", "a", None)],
       True, False)
done()
)",
            "Graphviz's dot");
}

TEST(FormatsFromTools, DotFromNetworkxAndIgraph) {
  // The first graph has names that need quoting or look like a number, a weight of 0 that must not
  // be taken for a missing one, an edge without a weight and a node without edges. The igraph
  // graph is random and unseeded, so it differs from run to run; its record is taken from the same
  // object that is written.
  fromTools(R"(
try:
    import networkx as nx
    import igraph as ig
    import pydot
except ImportError:
    sys.exit(77)
G = nx.DiGraph()
G.add_edge('Carol "CJ" Doe', "b c", weight=2.5, label="x")
G.add_edge("b c", "née", weight=0)
G.add_edge("née", "1.5")
G.add_node("lone")
nx.nx_pydot.write_dot(G, "networkx.dot")
record_nx("networkx.dot", G)
H = nx.planted_partition_graph(3, 8, 0.7, 0.1, seed=2)
for i, (u, v) in enumerate(H.edges()):
    H[u][v]["weight"] = (i % 5) / 2
nx.nx_pydot.write_dot(H, "planted")
record_nx("planted", H)
g = ig.Graph.Erdos_Renyi(n=30, m=60)
g.vs["name"] = ["v%d" % i for i in range(g.vcount())]
g.es["weight"] = [(i % 7) * 0.25 for i in range(g.ecount())]
g.write_dot("igraph.dot")
record("igraph.dot", g.vs["name"],
       [(g.vs[e.source]["name"], g.vs[e.target]["name"], e["weight"]) for e in g.es],
       False, True)
done()
)",
            "networkx, pydot and igraph");
}

TEST(FormatsFromTools, MatrixMarketFromScipy) {
  // A square matrix has one node per row, even for an empty row: the 6 by 6 one has six nodes, of
  // which 4 and 6 have no edge. A rectangular one has separate row and column nodes, so entry (0,
  // 3) is r1 - c4. In a symmetric matrix each edge stands twice, and the record keeps the half
  // with i >= j: of (0, 1) and (1, 0) just the second, 2 - 1. Weights are absolute values, so -2
  // and 2 in the skew matrix are one edge of weight 2.
  fromTools(R"(
try:
    import numpy as np
    import scipy.io
    import scipy.sparse as sp
except ImportError:
    sys.exit(77)
def record_matrix(name, m, directed, weighted=True):
    m = sp.coo_matrix(m)
    rows, cols = m.shape
    square = rows == cols
    if square:
        nodes = [str(i + 1) for i in range(rows)]
        row = lambda i: str(i + 1)
        col = row
    else:
        nodes = ["r%d" % (i + 1) for i in range(rows)] + ["c%d" % (j + 1) for j in range(cols)]
        row = lambda i: "r%d" % (i + 1)
        col = lambda j: "c%d" % (j + 1)
    edges = [(row(i), col(j), float(abs(v)) if weighted else None)
             for i, j, v in zip(m.row, m.col, m.data) if directed or i >= j or not square]
    record(name, nodes, edges, directed, weighted)
general = sp.coo_matrix(([1.5, 2, 3, 0.25], ([0, 1, 2, 4], [1, 2, 0, 4])), shape=(6, 6))
scipy.io.mmwrite("general.mtx", general)
record_matrix("general.mtx", general, True)
sym = sp.coo_matrix(([2.5, 2.5, 1, 1, 4], ([0, 1, 1, 2, 3], [1, 0, 2, 1, 3])), shape=(5, 5))
scipy.io.mmwrite("symmetric.mtx", sym)  # scipy finds the symmetry itself
record_matrix("symmetric.mtx", sym, False)
rect = sp.coo_matrix(([1, 2, 3], ([0, 1, 2], [3, 0, 0])), shape=(3, 4))
scipy.io.mmwrite(open("rectangular", "wb"), rect)  # the content says what it is
record_matrix("rectangular", rect, False)
pattern = sp.coo_matrix((np.ones(3), ([0, 1, 2], [1, 2, 0])), shape=(3, 3))
scipy.io.mmwrite("pattern.mtx", pattern, field="pattern")
record_matrix("pattern.mtx", pattern, True, False)
ints = sp.coo_matrix((np.array([3, 5], dtype=np.int64), ([1, 2], [0, 1])), shape=(3, 3))
scipy.io.mmwrite(open("integer.mm", "wb"), ints, symmetry="general")
record_matrix("integer.mm", ints, True)
skew = sp.coo_matrix(([-2.0, 2.0, 7.0, -7.0], ([0, 1, 2, 1], [1, 0, 1, 2])), shape=(3, 3))
scipy.io.mmwrite("skew.mtx", skew, symmetry="skew-symmetric")
record_matrix("skew.mtx", skew, False)
done()
)",
            "scipy");
}

TEST(FormatsFromTools, JsonFromNetworkx) {
  // Two graphs in three forms and two layouts make twelve files. Sorting the keys puts the edges
  // ahead of the nodes, so a reader cannot count on having seen the nodes first. The directed
  // graph has x -> y and y -> x with different weights, a loop without a weight, and the integer
  // node 7, which is recorded as the name "7".
  fromTools(R"(
try:
    import networkx as nx
    from networkx.readwrite import json_graph
except ImportError:
    sys.exit(77)
G = nx.les_miserables_graph()
G.add_node("lone")
H = nx.DiGraph()
H.add_edge("x", "y", weight=0.5)
H.add_edge("y", "x", weight=2)
H.add_edge("x", "x")
H.add_edge(7, "x", weight=1.25)
for graph, tag in ((G, "lesmis"), (H, "directed")):
    for form in ("node_link_data", "adjacency_data", "cytoscape_data"):
        data = getattr(json_graph, form)(graph)
        compact = "%s-%s.json" % (tag, form)
        json.dump(data, open(compact, "w"))
        record_nx(compact, graph)
        indented = "%s-%s-indented" % (tag, form)  # no extension: the content says JSON
        json.dump(data, open(indented, "w"), indent=2, sort_keys=True)
        record_nx(indented, graph)
done()
)",
            "networkx");
}

TEST(FormatsFromTools, AdjacencyListsFromNetworkxAndIgraph) {
  // A plain adjacency list holds neighbours only, so it is recorded as unweighted although the
  // graph has weights. The multiline form carries the edge data, here with a colour beside the
  // weight. The igraph graph is random, so it may have vertices without edges; the degree filter
  // drops them from the NCOL record, while LGL keeps them.
  fromTools(R"(
try:
    import networkx as nx
    import igraph as ig
except ImportError:
    sys.exit(77)
G = nx.planted_partition_graph(3, 8, 0.6, 0.1, seed=4)
G = nx.relabel_nodes(G, {n: "n%d" % n for n in G})
for i, (u, v) in enumerate(G.edges()):
    G[u][v]["weight"] = (i % 6) / 4
    G[u][v]["color"] = "red"
G.add_node("lone")
nx.write_adjlist(G, "plain.adjlist")
record_nx("plain.adjlist", G, weighted=False)
nx.write_multiline_adjlist(G, "multi.adjlist")  # the content tells the two forms
record_nx("multi.adjlist", G)
nx.write_multiline_adjlist(G, "multi")
record_nx("multi", G)
g = ig.Graph.Erdos_Renyi(n=25, m=50)
g.vs["name"] = ["v%d" % i for i in range(g.vcount())]
g.es["weight"] = [(i % 5) * 0.5 for i in range(g.ecount())]
g.write_lgl("igraph.lgl")
g.write_lgl("lgl-data")
g.write_ncol("igraph.ncol")
for name in ("igraph.lgl", "lgl-data", "igraph.ncol"):
    # NCOL lists edges only: a vertex without one is not in the file.
    nodes = [v["name"] for v in g.vs if name != "igraph.ncol" or v.degree() > 0]
    record(name, nodes,
           [(g.vs[e.source]["name"], g.vs[e.target]["name"], e["weight"]) for e in g.es],
           False, True)
done()
)",
            "networkx and igraph");
}

} // namespace
