// The vemora program between networkx and igraph (Debian's /usr/bin/python3
// with python3-networkx and python3-igraph; skipped without them): files
// each tool writes in every format it writes are read with the names, edges
// and direction the tool itself reads back, and the tools read our GEXF,
// GraphML and GML with the community as an integer and the input's
// attributes beside it.
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using clitest::readFile;
using clitest::shellQuote;
using clitest::TempDir;
using clitest::vemora;
using clitest::writeFile;

// An absolute path, so that another python earlier on PATH is not picked up.
const char *python = "/usr/bin/python3";

// True when both imports succeed. A missing interpreter makes the shell return a non-zero status
// too, so both cases lead to a skip rather than a failure.
bool toolsAvailable() {
  return std::system(
             (std::string(python) + " -c 'import networkx, igraph' >/dev/null 2>&1").c_str()) == 0;
}

// Runs the script inside dir, so the bare file names it uses land there. Standard output and error
// go to py.out and py.err, which the next call overwrites. The result is the raw status of
// std::system, with 0 for success; args reaches the shell unquoted.
int runPython(const TempDir &dir, const std::string &script, const std::string &args = "") {
  writeFile(dir.path("script.py"), script);
  return std::system(("cd " + shellQuote(dir.root().string()) + " && " + python + " script.py " +
                      args + " > py.out 2> py.err")
                         .c_str());
}

// Writes each file and, beside it, FILE.expected: the node names in the
// order the tool reads them back, one per line, then "edges N directed D".
const char *writeFiles = R"(
import networkx as nx, igraph as ig, warnings
warnings.simplefilter("ignore")
k = nx.karate_club_graph()
les = nx.les_miserables_graph()
d = nx.DiGraph([("a b", 'say "hi"'), ("c", "a b")]); d.add_node("lone")
files = {}
for name, G in (("karate", k), ("lesmis", les), ("quotes", d)):
    nx.write_graphml(G, name + "-nx.graphml"); files[name + "-nx.graphml"] = G
    nx.write_gml(G, name + "-nx.gml", stringizer=str); files[name + "-nx.gml"] = G
    nx.write_gexf(G, name + "-nx.gexf"); files[name + "-nx.gexf"] = G
    nx.write_pajek(G, name + "-nx.net"); files[name + "-nx.net"] = G
def expect(path, names, edges, directed):
    with open(path + ".expected", "w") as f:
        for n in names: f.write(str(n) + "\n")
        f.write("edges %d directed %d\n" % (edges, directed))
for path, G in files.items():
    expect(path, list(G.nodes()), G.number_of_edges(), G.is_directed())
g = ig.Graph(directed=True, edges=[(0, 1), (1, 2), (2, 0), (2, 2)])
g.vs["name"] = ["Ann Lee", "Bob", "Cy"]
g.es["weight"] = [1.0, 2.5, 0.0, 4.0]
g.write_graphml("ig.graphml"); g.write_gml("ig.gml")
g.vs["id"] = g.vs["name"]; g.write_pajek("ig.net")
for path in ("ig.graphml", "ig.gml", "ig.net"):
    expect(path, g.vs["name"], g.ecount(), True)
)";

// Splits without the newlines; a final newline adds no empty element, so "a\nb\n" gives two lines,
// while an empty line in the middle is kept.
std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    out.push_back(line);
  return out;
}

} // namespace

TEST(Tools, FilesNetworkxAndIgraphWriteReadAsTheToolsMeantThem) {
  if (!toolsAvailable())
    GTEST_SKIP() << python << " with networkx and igraph is not available";
  TempDir dir;
  ASSERT_EQ(runPython(dir, writeFiles), 0) << readFile(dir.path("py.err"));
  std::size_t files = 0;
  for (const std::string &entry : dir.entries()) {
    const std::string suffix = ".expected";
    // The length test comes first because the subtraction is unsigned: "py.out" has 6 characters,
    // ".expected" has 9, and the wrapped position would make substr throw.
    if (entry.size() <= suffix.size() || entry.substr(entry.size() - suffix.size()) != suffix)
      continue;
    const std::string file = entry.substr(0, entry.size() - suffix.size());
    SCOPED_TRACE(file);
    std::vector<std::string> expected = lines(readFile(dir.path(entry)));
    // The script ends every .expected file with the shape line, so back() exists even for a graph
    // without nodes. Once it is removed, what remains is the list of names.
    const std::string shape = expected.back();
    expected.pop_back();
    clitest::Outcome r = vemora(dir, {"communities", file, "--seed", "1", "--weights",
                                      "--algorithm", "Parallel Label Propagation", "--summary-json",
                                      "s.json", "-q", "-o", "out.tsv"});
    // out.tsv and s.json are reused for every file, so a failed run has to stop the test here,
    // before the results of the previous file are read as its own.
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> table = lines(readFile(dir.path("out.tsv")));
    ASSERT_FALSE(table.empty());
    std::vector<std::string> names;
    // Row 0 is the header. The community is the last column, so cutting at the last tab keeps the
    // whole name: "a b\t0" gives "a b".
    for (std::size_t i = 1; i < table.size(); ++i)
      names.push_back(table[i].substr(0, table[i].rfind('\t')));
    EXPECT_EQ(names, expected);
    const std::string summary = readFile(dir.path("s.json"));
    // Skips the 6 characters of "edges " and reads up to the next space: "edges 78 directed 0" has
    // that space at 8, so 2 characters, "78", are taken.
    const std::string edges = shape.substr(6, shape.find(' ', 6) - 6);
    // The comma closes the number, so that an expected 78 does not match 780.
    EXPECT_NE(summary.find("\"edges\": " + edges + ","), std::string::npos) << summary;
    ++files;
  }
  // Three networkx graphs in four formats and three igraph files make 15. Without this count, a
  // loop that found no .expected file would pass.
  EXPECT_EQ(files, 15u);
}

TEST(Tools, NetworkxAndIgraphReadTheCommunityAndTheAttributesBack) {
  if (!toolsAvailable())
    GTEST_SKIP() << python << " with networkx and igraph is not available";
  TempDir dir;
  const std::string karate = VEMORA_SOURCE_DIR "/tests/fixtures/karate-networkx.gexf";
  // The same seed in these three runs and in the table run below makes the communities comparable
  // across formats.
  for (const char *out : {"k.gexf", "k.graphml", "k.gml"})
    ASSERT_EQ(vemora(dir, {"communities", karate, "--seed", "2", "-q", "-o", out}).status, 0);
  // Without -o the table goes to standard output, where it is captured as the reference for what
  // the tools read.
  clitest::Outcome table = vemora(dir, {"communities", karate, "--seed", "2", "-q"});
  ASSERT_EQ(table.status, 0);
  // A failed assert ends the script with a non-zero status. The type check catches a community
  // stored as text or as a real number. The networkx loop prints one name and community per line
  // for each format; the igraph loop prints nothing, so py.out holds exactly three listings.
  const char *check = R"(
import networkx as nx, igraph as ig, sys
for G in (nx.read_gexf("k.gexf"), nx.read_graphml("k.graphml"), nx.read_gml("k.gml")):
    assert G.number_of_nodes() == 34 and G.number_of_edges() == 78, G
    assert G.nodes["0"]["club"] == "Mr. Hi" and G.nodes["33"]["club"] == "Officer"
    assert G.edges["0", "1"]["weight"] == 4
    for n, d in G.nodes(data=True):
        assert isinstance(d["community"], int), d
    print("\n".join("%s\t%d" % (n, d["community"]) for n, d in G.nodes(data=True)))
for g in (ig.Graph.Read_GraphML("k.graphml"), ig.Graph.Read_GML("k.gml")):
    assert g.vcount() == 34 and g.ecount() == 78
    assert g.vs[33]["club"] == "Officer" and g.es[0]["weight"] == 4
)";
  ASSERT_EQ(runPython(dir, check), 0) << readFile(dir.path("py.err"));
  // Drops the header line. Each listing has the table's row form and ends in a newline, so the
  // three must equal the 34 rows repeated three times, in the same node order.
  const std::string rows = table.out.substr(table.out.find('\n') + 1);
  EXPECT_EQ(readFile(dir.path("py.out")), rows + rows + rows);
}
