// The compare and draw commands and communities --truth, driven as a user
// drives them: every table format, nodes in one table only, the JSON keys,
// the summary lines, and each picture format.
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

using clitest::Outcome;
using clitest::readFile;
using clitest::TempDir;
using clitest::vemora;
using clitest::writeFile;

namespace {

// VEMORA_SOURCE_DIR has to expand to a string literal, because the two parts are joined at compile
// time.
const std::string karate = VEMORA_SOURCE_DIR "/examples/karate.edges";

// Returns the text after "key:" where the key opens a line, or an empty string when no line does.
// Anchoring at the line start matters: asking for "Rand" does not pick up "adjusted Rand: 1".
// Tests also compare the result with "" to prove that a summary line is absent.
std::string value(const std::string &text, const std::string &key) {
  // The search includes the preceding newline, so a key on the very first line needs its own check
  // below. A hit elsewhere leaves the position on that newline, which is why it is then moved on
  // by one.
  std::size_t at = text.find("\n" + key + ":");
  if (at == std::string::npos && text.compare(0, key.size() + 1, key + ":") == 0)
    at = 0;
  else if (at != std::string::npos)
    ++at;
  else
    return "";
  std::size_t start = text.find_first_not_of(' ', at + key.size() + 1);
  // Without a newline after the value, find gives npos and the count becomes huge; substr cuts it
  // off at the end of the text.
  return text.substr(start, text.find('\n', start) - start);
}

} // namespace

TEST(CompareCommand, TablesOfAnyFormatAndOrderCompareAsTheirPartitions) {
  TempDir dir;
  // Two runs with other seeds, each written in another format; the
  // reversed tsv holds the first run's rows in the opposite order.
  ASSERT_EQ(vemora(dir, {"communities", karate, "--seed", "1", "-q", "-o", "a.tsv"}).status, 0);
  ASSERT_EQ(vemora(dir, {"communities", karate, "--seed", "5", "-q", "-o", "b.json"}).status, 0);
  // The same seed as b.json, so both files hold one partition and can stand in for each other
  // below.
  ASSERT_EQ(vemora(dir, {"communities", karate, "--seed", "5", "-q", "-o", "b.csv"}).status, 0);
  std::string a = readFile(dir.path("a.tsv"));
  std::vector<std::string> rows;
  // Begins after the header line. The step relies on each row ending in a newline: with none left,
  // npos + 1 would wrap to 0 and the walk would start again at the header.
  for (std::size_t at = a.find('\n') + 1; at < a.size(); at = a.find('\n', at) + 1)
    rows.push_back(a.substr(at, a.find('\n', at) - at));
  std::string reversed = "node\tcommunity\n";
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    reversed += *it + "\n";
  writeFile(dir.path("a-reversed.tsv"), reversed);

  // Both tables hold one partition, so the similarities must reach their maximum of 1 and the
  // distances their minimum of 0, whatever the row order.
  Outcome same = vemora(dir, {"compare", "a.tsv", "a-reversed.tsv"});
  ASSERT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(value(same.out, "nodes"), "34");
  EXPECT_EQ(value(same.out, "NMI"), "1");
  EXPECT_EQ(value(same.out, "VI"), "0");
  EXPECT_EQ(value(same.out, "adjusted Rand"), "1");
  EXPECT_EQ(value(same.out, "split-join distance"), "0");

  Outcome json = vemora(dir, {"compare", "a.tsv", "b.json", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  // The ordered variant keeps the keys as they were printed. Plain nlohmann::json would sort them,
  // and the check of their order below would mean nothing.
  auto j = nlohmann::ordered_json::parse(json.out);
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it)
    keys.push_back(it.key());
  // The extra parentheses keep the commas inside the braces from being read as further macro
  // arguments.
  EXPECT_EQ(keys, (std::vector<std::string>{"nmi", "vi", "rand", "adjusted_rand", "split_join"}));
  // Formats, row order and argument order all differ from the previous call, yet the two
  // partitions are the same, so the output must match exactly.
  Outcome csv = vemora(dir, {"compare", "b.csv", "a-reversed.tsv", "--json"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(nlohmann::ordered_json::parse(csv.out), j); // the measures are symmetric
  EXPECT_GT(j["nmi"].get<double>(), 0);
  EXPECT_LE(j["nmi"].get<double>(), 1);
}

TEST(CompareCommand, ANodeInOneTableOnlyIsNamed) {
  TempDir dir;
  writeFile(dir.path("a.tsv"), "node\tcommunity\nx\t1\ny\t1\nz\t2\n");
  writeFile(dir.path("b.tsv"), "node\tcommunity\nx\t1\ny\t2\n");
  writeFile(dir.path("c.csv"), "node,community\nx,1\ny,1\nz,2\nw,3\n");
  Outcome missing = vemora(dir, {"compare", "a.tsv", "b.tsv"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "vemora: a.tsv:4: node 'z' is not in b.tsv\n");
  EXPECT_EQ(missing.out, "");
  Outcome extra = vemora(dir, {"compare", "a.tsv", "c.csv"});
  EXPECT_EQ(extra.status, 2);
  EXPECT_EQ(extra.err, "vemora: c.csv:5: node 'w' is not in a.tsv\n");
  Outcome absent = vemora(dir, {"compare", "a.tsv", "nothing.tsv"});
  EXPECT_EQ(absent.status, 2);
  EXPECT_NE(absent.err.find("nothing.tsv"), std::string::npos);
}

TEST(CommunitiesTruth, TheSummaryComparesTheResultWithTheTruth) {
  TempDir dir;
  ASSERT_EQ(vemora(dir, {"communities", karate, "--seed", "1", "-q", "-o", "a.json"}).status, 0);
  // The same seed must reproduce the partition saved in a.json, which is what makes a perfect
  // score against it the expected result.
  Outcome run = vemora(dir, {"communities", karate, "--seed", "1", "--truth", "a.json",
                             "--summary-json", "s.json", "-o", "b.tsv"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The summary goes to standard error and is compared as text, so the six decimals are part of
  // the expectation.
  EXPECT_EQ(value(run.err, "NMI to truth"), "1.000000");
  EXPECT_EQ(value(run.err, "ARI to truth"), "1.000000");
  auto s = nlohmann::json::parse(readFile(dir.path("s.json")));
  EXPECT_DOUBLE_EQ(s["truth_nmi"].get<double>(), 1);
  EXPECT_DOUBLE_EQ(s["truth_adjusted_rand"].get<double>(), 1);

  // Another seed against it: the same numbers as compare gives.
  Outcome other = vemora(dir, {"communities", karate, "--seed", "5", "--truth", "a.json",
                               "--summary-json", "t.json", "-o", "c.tsv"});
  ASSERT_EQ(other.status, 0) << other.err;
  auto t = nlohmann::json::parse(readFile(dir.path("t.json")));
  auto c = nlohmann::json::parse(vemora(dir, {"compare", "c.tsv", "a.json", "--json"}).out);
  // Unlike the exact JSON comparison in the first test, this allows a difference in the last bits
  // of the double.
  EXPECT_NEAR(t["truth_nmi"].get<double>(), c["nmi"].get<double>(), 1e-15);
  EXPECT_NEAR(t["truth_adjusted_rand"].get<double>(), c["adjusted_rand"].get<double>(), 1e-15);

  // A truth that lacks a node of the graph fails before anything is written.
  writeFile(dir.path("short.tsv"), "node\tcommunity\n0\t1\n");
  // The table covers node 0 only. The message carries no line number, since the lacking node comes
  // from the graph and has no row to point to.
  Outcome bad = vemora(dir, {"communities", karate, "--truth", "short.tsv", "-o", "d.tsv"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("short.tsv: node '1' of"), std::string::npos) << bad.err;
  EXPECT_FALSE(clitest::fs::exists(dir.path("d.tsv")));
}

TEST(DrawCommand, EveryFormatFromTheExtension) {
  TempDir dir;
  struct Case {
    const char *file, *start;
  };
  // K.SVG checks that the extension is matched without regard to case. The \x89 escape ends where
  // it should because P is not a hexadecimal digit.
  for (Case c : {Case{"k.svg", "<?xml"}, Case{"k.png", "\x89PNG"}, Case{"k.pdf", "%PDF-"},
                 Case{"k.html", "<!DOCTYPE html>"}, Case{"K.SVG", "<?xml"}}) {
    Outcome run = vemora(dir, {"draw", karate, "-o", c.file, "-q"});
    ASSERT_EQ(run.status, 0) << c.file << ": " << run.err;
    EXPECT_EQ(run.err, "");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(readFile(dir.path(c.file)).rfind(c.start, 0), 0u) << c.file;
  }
  std::string svg = readFile(dir.path("k.svg"));
  std::size_t circles = 0;
  // Moving on by one after a hit keeps find from returning the same circle for ever. One circle
  // per node gives 34.
  for (std::size_t at = 0; (at = svg.find("<circle", at)) != std::string::npos; ++at)
    ++circles;
  EXPECT_EQ(circles, 34u);
  std::string html = readFile(dir.path("k.html"));
  // The HTML page records the command that made it, with the arguments in the order given.
  EXPECT_NE(html.find("vemora draw " + karate + " -o k.html -q"), std::string::npos);

  Outcome unknown = vemora(dir, {"draw", karate, "-o", "k.gif"});
  EXPECT_GE(unknown.status, 100); // a usage error
  EXPECT_NE(unknown.err.find(".svg, .png, .pdf or .html"), std::string::npos) << unknown.err;
}

TEST(DrawCommand, NodeNamesOnSmallGraphsUnlessAskedOtherwise) {
  TempDir dir;
  const std::string karate = VEMORA_SOURCE_DIR "/examples/karate.edges";
  // Nodes of the karate club are named 0 to 33: ">33</text>" is a name.
  struct Case {
    std::vector<std::string> flags;
    bool named;
  };
  for (const Case &c : {Case{{}, true}, Case{{"--labels"}, true}, Case{{"--no-labels"}, false}}) {
    std::vector<std::string> args{"draw", karate, "-o", "k.svg", "-q"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    Outcome run = vemora(dir, args);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string svg = readFile(dir.path("k.svg"));
    // One comparison covers both directions: the name must appear when expected and be missing
    // otherwise.
    EXPECT_EQ(svg.find(">33</text>") != std::string::npos, c.named) << svg.substr(0, 200);
    // The legend stays in all three cases, so --no-labels takes away the node names only.
    EXPECT_NE(svg.find("class=\"legend\""), std::string::npos);
  }
  EXPECT_GE(vemora(dir, {"draw", karate, "-o", "k.svg", "--labels", "--no-labels"}).status, 100);
}

TEST(DrawCommand, TheSameCommandDrawsTheSamePicture) {
  TempDir dir;
  ASSERT_EQ(vemora(dir, {"draw", karate, "-o", "a.svg", "-q", "--seed", "9"}).status, 0);
  ASSERT_EQ(vemora(dir, {"draw", karate, "-o", "b.svg", "-q", "--seed", "9"}).status, 0);
  ASSERT_EQ(vemora(dir, {"draw", karate, "-o", "c.svg", "-q", "--seed", "10"}).status, 0);
  EXPECT_EQ(readFile(dir.path("a.svg")), readFile(dir.path("b.svg")));
  // Without this, a seed that was read but ignored would pass the test.
  EXPECT_NE(readFile(dir.path("a.svg")), readFile(dir.path("c.svg")));
}

// Without --algorithm, draw colours by "Parallel Label Propagation", as
// communities does, and its summary names the measure and its passes.
TEST(DrawCommand, RunsParallelLabelPropagationByDefaultAndReportsItsPasses) {
  TempDir dir;
  // No -q here, because the summary lines are what is being checked.
  Outcome plain = vemora(dir, {"draw", karate, "-o", "a.svg", "--seed", "4"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(value(plain.err, "algorithm"), "Parallel Label Propagation");
  EXPECT_NE(value(plain.err, "passes"), "");
  EXPECT_EQ(value(plain.err, "converged"), "yes");
  Outcome named = vemora(dir, {"draw", karate, "-o", "b.svg", "--seed", "4", "--algorithm",
                               "Parallel Label Propagation", "--threads", "2"});
  ASSERT_EQ(named.status, 0) << named.err;
  // Naming the default algorithm and asking for two threads must change nothing in the picture. It
  // also means an SVG cannot contain its own command line, as the HTML page does.
  EXPECT_EQ(readFile(dir.path("a.svg")), readFile(dir.path("b.svg")));
  Outcome serial = vemora(
      dir, {"draw", karate, "-o", "c.svg", "--seed", "4", "--algorithm", "Label Propagation"});
  ASSERT_EQ(serial.status, 0) << serial.err;
  EXPECT_EQ(value(serial.err, "passes"), ""); // it reports none
}

TEST(DrawCommand, ColoursComeFromATableWhenGiven) {
  TempDir dir;
  std::string table = "node\tcommunity\n";
  // Nodes 0 to 9 become "small" and 10 to 33 "big", which makes communities of 10 and 24.
  for (int i = 0; i < 34; ++i)
    table += std::to_string(i) + "\t" + (i < 10 ? "small" : "big") + "\n";
  writeFile(dir.path("t.tsv"), table);
  Outcome run = vemora(dir, {"draw", karate, "--communities", "t.tsv", "-o", "k.svg"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(value(run.err, "communities"), "2");
  EXPECT_EQ(value(run.err, "seed"), ""); // nothing ran
  std::string svg = readFile(dir.path("k.svg"));
  EXPECT_NE(svg.find("<title>0: community small, degree 16</title>"), std::string::npos);
  // The fill directly precedes the title, so the match ties this colour to node 33 itself and not
  // to some other circle.
  EXPECT_NE(svg.find("fill=\"#1f77b4\"><title>33: community big"), std::string::npos);

  writeFile(dir.path("short.tsv"), "node\tcommunity\n0\t1\n");
  Outcome bad = vemora(dir, {"draw", karate, "--communities", "short.tsv", "-o", "x.svg"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("node '1' of"), std::string::npos) << bad.err;
  EXPECT_FALSE(clitest::fs::exists(dir.path("x.svg")));
  // The two options exclude each other. A status of 100 or more, not the 3 of a plug-in that is
  // not loaded, shows that the clash is found before X is looked up.
  Outcome both =
      vemora(dir, {"draw", karate, "--communities", "t.tsv", "--algorithm", "X", "-o", "y.svg"});
  EXPECT_GE(both.status, 100);
}

TEST(DrawCommand, ALargeGraphIsDrawnAsItsCommunityGraphWithANote) {
  TempDir dir;
  // 30 cycles of 200 nodes, each joined to the next by one edge.
  std::string edges;
  for (int c = 0; c < 30; ++c) {
    // The modulo closes each cycle: for c = 1 and i = 199 the edge is 399 to 200.
    for (int i = 0; i < 200; ++i)
      edges += std::to_string(c * 200 + i) + " " + std::to_string(c * 200 + (i + 1) % 200) + "\n";
    // Joins the first node of a cycle to the last of the one before, such as 200 to 199. That adds
    // 29 edges to the 30 * 200 of the cycles, hence the 6029 in the note.
    if (c > 0)
      edges += std::to_string(c * 200) + " " + std::to_string(c * 200 - 1) + "\n";
  }
  writeFile(dir.path("g.edges"), edges);
  std::string table = "node\tcommunity\n";
  // Integer division puts each cycle in its own community: node 199 goes to 0, node 200 to 1.
  for (int i = 0; i < 6000; ++i)
    table += std::to_string(i) + "\t" + std::to_string(i / 200) + "\n";
  writeFile(dir.path("t.tsv"), table);
  // The note must appear in spite of -q, since the picture is not the graph that was asked for.
  Outcome run = vemora(dir, {"draw", "g.edges", "--communities", "t.tsv", "-o", "g.svg", "-q"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("vemora: note: 6000 nodes and 6029 edges are drawn as their community "
                         "graph"),
            std::string::npos)
      << run.err;
  std::string svg = readFile(dir.path("g.svg"));
  std::size_t circles = 0;
  for (std::size_t at = 0; (at = svg.find("<circle", at)) != std::string::npos; ++at)
    ++circles;
  // One circle for each community, not for each of the 6000 nodes.
  EXPECT_EQ(circles, 30u);
  EXPECT_NE(svg.find("--whole draws every node"), std::string::npos);
}

TEST(DrawCommand, ReadsEveryFormatCommunitiesReads) {
  TempDir dir;
  // Contents under names whose extension says nothing: --input-format decides.
  struct Case {
    const char *format, *content;
  };
  // Each content describes the same path a-b-c, so one set of expected counts serves them all.
  for (Case c : {Case{"pajek", "*Vertices 3\n1 \"a\"\n2 \"b\"\n3 \"c\"\n*Edges\n1 2\n2 3\n"},
                 Case{"gexf", "<gexf version=\"1.2\"><graph><nodes><node id=\"a\"/>"
                              "<node id=\"b\"/><node id=\"c\"/></nodes><edges>"
                              "<edge source=\"a\" target=\"b\"/><edge source=\"b\" "
                              "target=\"c\"/></edges></graph></gexf>\n"},
                 Case{"graphml", "<graphml><graph><node id=\"a\"/><node id=\"b\"/>"
                                 "<node id=\"c\"/><edge source=\"a\" target=\"b\"/>"
                                 "<edge source=\"b\" target=\"c\"/></graph></graphml>\n"},
                 Case{"edgelist", "a b\nb c\n"}}) {
    writeFile(dir.path("g.txt"), c.content);
    Outcome run = vemora(dir, {"draw", "g.txt", "--input-format", c.format, "-o", "g.svg"});
    ASSERT_EQ(run.status, 0) << c.format << ": " << run.err;
    EXPECT_EQ(value(run.err, "nodes"), "3") << c.format;
    EXPECT_EQ(value(run.err, "edges"), "2") << c.format;
    // The title must show the name from the file; for Pajek that is b, not the vertex number 2.
    EXPECT_NE(readFile(dir.path("g.svg")).find("<title>b: community"), std::string::npos)
        << c.format;
  }
}

TEST(DrawCommand, WithoutPluginsNamesEveryDirectorySearched) {
  TempDir dir;
  clitest::fs::create_directory(dir.path("none"));
  Outcome run = vemora(dir, {"draw", karate, "--plugins", "none", "-o", "k.svg"});
  EXPECT_EQ(run.status, 3);
  // The directory is quoted as it was given on the command line, not as an absolute path.
  EXPECT_EQ(run.err, "vemora: no plug-in named 'Parallel Label Propagation' is loaded: no "
                     "plug-in was "
                     "found in 'none'\n");
  EXPECT_FALSE(clitest::fs::exists(dir.path("k.svg")));
}

// Graphviz without its layout plug-ins (GVBINDIR naming an empty
// directory): the drawing fails with exit 1, after Graphviz's own words, and
// nothing is written.
TEST(DrawCommand, ALayoutGraphvizCannotMakeIsExitOneWithNothingWritten) {
  TempDir dir;
  clitest::fs::create_directory(dir.path("no-plugins"));
  // Calls runProgram directly because the child process needs an extra environment entry.
  Outcome run = clitest::runProgram(dir.root().string(), clitest::vemoraPath(),
                                    {"draw", karate, "-o", "k.svg", "-q"},
                                    {"GVBINDIR=" + dir.path("no-plugins")});
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string ours = "vemora: drawing failed: Graphviz's sfdp layout failed\n";
  // Must hold before the next line, whose unsigned subtraction would wrap round on a shorter text.
  // Only the tail is compared, as Graphviz's wording comes first.
  ASSERT_GE(run.err.size(), ours.size()) << run.err;
  EXPECT_EQ(run.err.substr(run.err.size() - ours.size()), ours);
  // Listing the whole directory also rules out a leftover temporary file, which a check for k.svg
  // alone would miss.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"no-plugins"});
}

TEST(DrawCommand, WeightsAndThreadsGoToTheMeasureAsForCommunities) {
  TempDir dir;
  // Two 4-cliques, every pair across them joined by an edge of weight 0:
  // one community without weights, at least two with them.
  std::string gml = "graph [\n";
  for (int i = 0; i < 8; ++i)
    gml += "  node [ id " + std::to_string(i) + " ]\n";
  // Visits each of the 28 pairs once. Both ends on the same side of 4 gives weight 1 (12 edges),
  // otherwise 0 (16 edges), so 3 to 4 weighs 0.
  for (int i = 0; i < 8; ++i)
    for (int j = i + 1; j < 8; ++j)
      gml += "  edge [ source " + std::to_string(i) + " target " + std::to_string(j) + " weight " +
             ((i < 4) == (j < 4) ? "1" : "0") + " ]\n";
  writeFile(dir.path("g.gml"), gml + "]\n");
  const std::string parallel = "Parallel Label Propagation";
  Outcome plain = vemora(dir, {"draw", "g.gml", "--algorithm", parallel, "-o", "a.svg"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(value(plain.err, "communities"), "1");
  Outcome weighted = vemora(dir, {"draw", "g.gml", "--algorithm", parallel, "--weights",
                                  "--threads", "2", "-o", "b.svg"});
  ASSERT_EQ(weighted.status, 0) << weighted.err;
  // Only a lower bound, because the test needs the cliques to separate and does not fix how far
  // each is split.
  EXPECT_GE(std::stoi(value(weighted.err, "communities")), 2);

  // A measure without such a parameter refuses before the input is read.
  for (const char *option : {"--weights", "--threads"}) {
    // missing.gml is never created. Status 3 instead of the 2 for unreadable input therefore
    // proves the order of the checks.
    std::vector<std::string> args = {"draw",        "missing.gml",       "-o",  "c.svg",
                                     "--algorithm", "Label Propagation", option};
    // --threads takes a value while --weights is a bare flag. The std::string makes this compare
    // characters, not pointers.
    if (std::string(option) == "--threads")
      args.push_back("2");
    Outcome refused = vemora(dir, args);
    EXPECT_EQ(refused.status, 3) << option;
    EXPECT_NE(refused.err.find("'Label Propagation' declares no parameter"), std::string::npos)
        << refused.err;
    EXPECT_FALSE(clitest::fs::exists(dir.path("c.svg")));
  }
  // This table lacks seven of the eight nodes, which alone would give status 2; the usage error
  // has to come first.
  writeFile(dir.path("t.tsv"), "node\tcommunity\n0\t1\n");
  Outcome withTable =
      vemora(dir, {"draw", "g.gml", "--communities", "t.tsv", "--weights", "-o", "d.svg"});
  EXPECT_GE(withTable.status, 100); // nothing runs that could use them
}

TEST(DrawCommand, EdgeListOptionsDecideAsForCommunities) {
  TempDir dir;
  writeFile(dir.path("g.csv"), "source,target\na,b\nb,c\nc,a\n");
  // Without an option the header is found; --no-header makes it an edge,
  // --delimiter space makes every line one name and so the file unreadable.
  Outcome found = vemora(dir, {"draw", "g.csv", "-o", "a.svg"});
  ASSERT_EQ(found.status, 0) << found.err;
  EXPECT_EQ(value(found.err, "nodes"), "3");
  Outcome asEdge = vemora(dir, {"draw", "g.csv", "--no-header", "-o", "b.svg"});
  ASSERT_EQ(asEdge.status, 0) << asEdge.err;
  // With the first line read as an edge, "source" and "target" join a, b and c as nodes.
  EXPECT_EQ(value(asEdge.err, "nodes"), "5");
  Outcome spaced = vemora(dir, {"draw", "g.csv", "--delimiter", "space", "-o", "c.svg"});
  EXPECT_EQ(spaced.status, 2) << spaced.err;
  EXPECT_FALSE(clitest::fs::exists(dir.path("c.svg")));
}
