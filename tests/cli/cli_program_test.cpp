// The vemora program driven as a user drives it: the commands on the bundled
// karate club and on files of every format, the summary, reproducibility,
// the plug-in listing, malformed inputs, failing outputs and usage errors.
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <set>

using clitest::Outcome;
using clitest::readFile;
using clitest::TempDir;
using clitest::vemora;
using clitest::writeFile;
using Names = std::vector<std::string>;

namespace {

// The macro has to expand to a string literal, since it is joined to the file name by literal
// concatenation. The tests pass this path alongside names relative to the temporary directory, so
// it must also resolve from inside that directory.
const std::string karate = VEMORA_SOURCE_DIR "/examples/karate.edges";

// Splits text at line feeds and adds no empty last entry for a final line end: "a\nb\n" gives a
// and b, while "a\n\nb" keeps the empty line in the middle. Empty text gives an empty vector, so
// callers that index the result must check or use at(). A carriage return stays in its line.
std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t nl = text.find('\n', at);
    // When no line feed is left, nl is npos and the count nl - at is huge; substr clips it to the
    // end of the text, so an unterminated last line is still returned.
    out.push_back(text.substr(at, nl - at));
    at = nl == std::string::npos ? text.size() : nl + 1;
  }
  return out;
}

// Unlike lines(), this keeps a trailing empty piece: "a\t" gives a and an empty string, and an
// empty line gives one empty field. The result is therefore never empty, and the number of fields
// is one more than the number of separators.
std::vector<std::string> fields(const std::string &line, char separator = '\t') {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    std::size_t cut = line.find(separator, at);
    out.push_back(line.substr(at, cut - at));
    if (cut == std::string::npos)
      return out;
    at = cut + 1;
  }
}

// The karate club's edges, read independently of the program.
std::vector<std::pair<std::string, std::string>> karateEdges() {
  std::vector<std::pair<std::string, std::string>> edges;
  for (const std::string &l : lines(readFile(karate)))
    if (!l.empty() && l[0] != '#') {
      // The program's own reader is not used here, so a mistake in it cannot hide in the expected
      // values. at() throws on a line with fewer than two tab-separated columns, which fails the
      // test instead of reading past the end.
      auto f = fields(l);
      edges.emplace_back(f.at(0), f.at(1));
    }
  return edges;
}

// A "node<TAB>community" table as name -> community, checking its shape.
std::vector<std::pair<std::string, long long>> parseTable(const std::string &out) {
  auto ls = lines(out);
  EXPECT_FALSE(ls.empty());
  // EXPECT_FALSE records a failure but carries on, and ASSERT_* cannot be used in a function that
  // returns a value, so the early return is what protects ls[0].
  if (ls.empty())
    return {};
  EXPECT_EQ(ls[0], "node\tcommunity");
  std::vector<std::pair<std::string, long long>> rows;
  // Row 0 is the column header, so the data starts at 1. The order of the rows is kept, as the
  // caller compares it with the order of the nodes in the input.
  for (std::size_t i = 1; i < ls.size(); ++i) {
    auto f = fields(ls[i]);
    EXPECT_EQ(f.size(), 2u) << ls[i];
    std::size_t used = 0;
    // stoll stops at the first character that is not part of an integer and reports how far it
    // got. For "0.5" it returns 0 with used = 1 against a field length of 3, so a value written as
    // a fraction is caught rather than silently truncated. Text without leading digits makes stoll
    // throw, which also fails the test.
    long long c = std::stoll(f.at(1), &used);
    EXPECT_EQ(used, f[1].size()) << "not an integer: " << f[1];
    rows.emplace_back(f[0], c);
  }
  return rows;
}

// The value of a "key: value" summary line.
std::string summaryValue(const std::string &err, const std::string &key) {
  // The key must start the line and be followed at once by the colon. So "modularity" does not
  // match "unweighted modularity: ...", and "runs" does not match "runs NMI: ...". The first
  // matching line wins.
  for (const std::string &l : lines(err))
    if (l.compare(0, key.size() + 1, key + ":") == 0) {
      // The values are padded into a column, so the run of spaces after the colon is skipped. A
      // key with nothing after it gives an empty string, which differs from the marker returned
      // below for an absent key.
      std::size_t v = l.find_first_not_of(' ', key.size() + 1);
      return v == std::string::npos ? "" : l.substr(v);
    }
  // An absent line yields a marker instead of a failure, so that tests can also assert that a line
  // is not printed by comparing with "<missing passes>" and the like.
  return "<missing " + key + ">";
}

} // namespace

// Checks the table and the summary against values computed here from the edge file alone: the node
// order, the numbering of the communities, their sizes and the modularity. Nothing depends on
// which partition the seed leads to, so a change in the algorithm's choices does not break this
// test.
TEST(Program, CommunitiesOfTheKarateClub) {
  TempDir dir;
  Outcome r = vemora(dir, {"communities", karate, "--seed", "42"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto rows = parseTable(r.out);
  ASSERT_EQ(rows.size(), 34u);

  // Nodes in order of first appearance in the file, source before target.
  Names expected;
  // The set only answers whether a name was seen before; the order is held by the vector, because
  // a set of strings would sort "10" before "2".
  std::set<std::string> seen;
  auto edges = karateEdges();
  for (const auto &[s, t] : edges)
    for (const std::string &n : {s, t})
      if (seen.insert(n).second)
        expected.push_back(n);
  Names names;
  std::map<std::string, long long> community;
  for (const auto &[n, c] : rows) {
    names.push_back(n);
    community[n] = c;
  }
  EXPECT_EQ(names, expected);

  // Numbers 0..k-1, and the summary agrees with an independent count.
  std::map<long long, unsigned> sizes;
  for (const auto &[n, c] : rows)
    ++sizes[c];
  // The map is ordered by community number, so its first and last keys are the smallest and the
  // largest. k distinct integers with minimum 0 and maximum k - 1 leave no room for a gap, which
  // makes the two checks below enough: keys 0, 1, 3 would give k = 3 but a maximum of 3, not 2.
  unsigned k = static_cast<unsigned>(sizes.size());
  EXPECT_EQ(sizes.begin()->first, 0);
  EXPECT_EQ(sizes.rbegin()->first, static_cast<long long>(k) - 1);
  unsigned largest = 0, singletons = 0;
  for (const auto &[c, s] : sizes) {
    largest = std::max(largest, s);
    singletons += s == 1;
  }
  // m is a double so that the divisions below are not integer divisions.
  double m = static_cast<double>(edges.size()), q = 0;
  std::map<long long, double> inside, degree;
  for (const auto &[s, t] : edges) {
    // Each edge adds one to the degree of both ends, so the degrees sum to 2m, here 156 for 78
    // edges. An edge inside one community adds 2 to that community's degree and 1 to its inside
    // count.
    degree[community[s]] += 1;
    degree[community[t]] += 1;
    if (community[s] == community[t])
      inside[community[s]] += 1;
  }
  // Modularity is the sum over communities of the share of edges inside minus the squared share of
  // the degrees. If the whole club were one community this would be 78/78 - (156/156)^2 = 0.
  // Looping over degree rather than inside also covers a community with no internal edge, for
  // which inside[c] starts at 0.
  for (const auto &[c, d] : degree)
    q += inside[c] / m - (d / (2 * m)) * (d / (2 * m));

  EXPECT_EQ(summaryValue(r.err, "nodes"), "34");
  EXPECT_EQ(summaryValue(r.err, "edges"), "78");
  EXPECT_EQ(summaryValue(r.err, "communities"), std::to_string(k));
  EXPECT_EQ(summaryValue(r.err, "largest community"), std::to_string(largest));
  EXPECT_EQ(summaryValue(r.err, "singletons"), std::to_string(singletons));
  // The summary text is rounded to a few decimals, so it can only be compared within a tolerance;
  // six decimals are off by at most 0.0000005.
  EXPECT_NEAR(std::stod(summaryValue(r.err, "modularity")), q, 1e-6);
  EXPECT_EQ(summaryValue(r.err, "seed"), "42");
  // The times differ from run to run, so only the unit is checked.
  EXPECT_NE(summaryValue(r.err, "read time").find(" s"), std::string::npos);
  EXPECT_NE(summaryValue(r.err, "run time").find(" s"), std::string::npos);
}

TEST(Program, TheSameSeedGivesTheSameOutputAndEveryRunNamesItsSeed) {
  TempDir dir;
  // With -q the summary goes away, which makes the empty standard error checked below a test of
  // the option as well.
  Outcome a = vemora(dir, {"communities", karate, "--seed", "7", "-q"});
  Outcome b = vemora(dir, {"communities", karate, "--seed", "7", "-q"});
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(a.err, "");

  // Without --seed: a drawn seed, shown, repeats the run when given.
  Outcome free = vemora(dir, {"communities", karate});
  ASSERT_EQ(free.status, 0) << free.err;
  // The seed is passed on as the text the summary printed, so this also proves that the printed
  // form is accepted by --seed and loses nothing.
  std::string seed = summaryValue(free.err, "seed");
  Outcome again = vemora(dir, {"communities", karate, "--seed", seed});
  EXPECT_EQ(again.out, free.out) << "seed " << seed;

  // Seeds differ from run to run, so results do over many graphs' worth of
  // runs; the seed itself must change.
  Outcome other = vemora(dir, {"communities", karate});
  EXPECT_NE(summaryValue(other.err, "seed"), seed);
}

TEST(Program, StandardInputReadsLikeAFile) {
  TempDir dir;
  Outcome file = vemora(dir, {"communities", karate, "--seed", "3", "-q"});
  // The input name "-" stands for standard input, and the last argument names the file fed to it.
  // Both runs share a seed, so the tables can be compared byte for byte.
  Outcome piped = vemora(dir, {"communities", "-", "--seed", "3", "-q"}, karate);
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, file.out);
}

// One way of choosing the output format, with a piece of text that tells this format from the
// others. An empty file means that the result is expected on standard output.
struct FormatCase {
  const char *label;
  std::vector<std::string> options; // -o and/or --format
  std::string file;                 // where the result lands
  std::string mustContain;
};

class ProgramWrites : public ::testing::TestWithParam<FormatCase> {};

// Runs the program with the options of the case and looks for the telltale text where the result
// should have landed. When that is a file, standard output has to stay empty, so the result is not
// written twice.
TEST_P(ProgramWrites, EachFormatByExtensionOrByName) {
  const FormatCase &c = GetParam();
  TempDir dir;
  std::vector<std::string> args{"communities", karate, "--seed", "1", "-q"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  Outcome r = vemora(dir, args);
  ASSERT_EQ(r.status, 0) << r.err;
  // The options name the file without a directory, yet it is read back from the temporary
  // directory, which is where the program resolves relative names in these tests.
  std::string text = c.file.empty() ? r.out : readFile(dir.path(c.file));
  EXPECT_NE(text.find(c.mustContain), std::string::npos) << text.substr(0, 400);
  if (!c.file.empty()) {
    EXPECT_EQ(r.out, "");
  }
}

// The label becomes the suffix of the test's name, so labels must be unique and hold only letters,
// digits and underscores. NameBeatsExtension asks for csv in a file called r.tsv and expects
// commas, which fixes the precedence of --format over the extension.
INSTANTIATE_TEST_SUITE_P(
    Formats, ProgramWrites,
    ::testing::Values(
        FormatCase{"TsvByDefault", {}, "", "node\tcommunity\n0\t"},
        FormatCase{"TsvFile", {"-o", "r.tsv"}, "r.tsv", "node\tcommunity\n0\t"},
        FormatCase{"CsvFile", {"-o", "r.csv"}, "r.csv", "node,community\n0,"},
        FormatCase{"JsonFile", {"-o", "r.json"}, "r.json", "[\n{\"node\":\"0\",\"community\":"},
        FormatCase{"GraphmlFile",
                   {"-o", "r.graphml"},
                   "r.graphml",
                   "attr.name=\"community\" attr.type=\"long\""},
        FormatCase{"GmlFile", {"-o", "r.gml"}, "r.gml", "label \"0\"\n    community "},
        FormatCase{
            "NameBeatsExtension", {"-o", "r.tsv", "--format", "csv"}, "r.tsv", "node,community"},
        FormatCase{"NameOnStandardOutput", {"--format", "gml"}, "", "graph [\n  directed 0\n"}),
    [](const ::testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.label); });

TEST(Program, RoundTripsThroughGraphmlAndGmlGiveTheSameCommunities) {
  // The graph read back has the same nodes and edges in the same order, so
  // the same seed must give the same result.
  TempDir dir;
  Outcome direct = vemora(dir, {"communities", karate, "--seed", "11", "-q"});
  ASSERT_EQ(direct.status, 0) << direct.err;
  // The files written here hold the community numbers as well as the graph, so reading them back
  // also shows that the extra node attribute does not disturb the result. Comparing with
  // direct.out includes the node names, which must survive both formats.
  for (const char *file : {"k.graphml", "k.gml"}) {
    Outcome out = vemora(dir, {"communities", karate, "--seed", "11", "-q", "-o", file});
    ASSERT_EQ(out.status, 0) << out.err;
    Outcome back = vemora(dir, {"communities", file, "--seed", "11"});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.out, direct.out) << file;
    EXPECT_EQ(summaryValue(back.err, "nodes"), "34");
    EXPECT_EQ(summaryValue(back.err, "edges"), "78");
  }
  // And through a second hop: GML written from GraphML read.
  Outcome hop = vemora(dir, {"communities", "k.graphml", "--seed", "11", "-q", "-o", "hop.gml"});
  ASSERT_EQ(hop.status, 0) << hop.err;
  // The input format is given by name here, whereas the loop above relied on the extension.
  Outcome last =
      vemora(dir, {"communities", "--input-format", "gml", "hop.gml", "--seed", "11", "-q"});
  EXPECT_EQ(last.out, direct.out);
}

// The JSON summary has to appear even though --quiet suppresses the text one. Its counts are
// checked against the written table, and a second run with the same seed but without --quiet shows
// that both summaries agree.
TEST(Program, SummaryJsonAndQuiet) {
  TempDir dir;
  Outcome r = vemora(dir, {"communities", karate, "--seed", "5", "--quiet", "--summary-json",
                           "s.json", "-o", "r.tsv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  auto s = nlohmann::json::parse(readFile(dir.path("s.json")));
  EXPECT_EQ(s["command"], "communities");
  // No --algorithm was given, so this name also pins down the default measure.
  EXPECT_EQ(s["algorithm"], "Parallel Label Propagation");
  EXPECT_EQ(s["input"], karate);
  EXPECT_EQ(s["nodes"], 34);
  EXPECT_EQ(s["edges"], 78);
  EXPECT_EQ(s["seed"], 5);
  auto rows = parseTable(readFile(dir.path("r.tsv")));
  // The set counts the different community numbers in the table, an independent value to hold
  // against the summary's own count.
  std::set<long long> distinct;
  for (const auto &row : rows)
    distinct.insert(row.second);
  EXPECT_EQ(s["communities"], distinct.size());
  for (const char *key :
       {"largest_community", "singletons", "modularity", "read_seconds", "run_seconds"})
    EXPECT_TRUE(s[key].is_number()) << key;

  // The text summary says the same.
  Outcome text = vemora(dir, {"communities", karate, "--seed", "5", "-o", "r2.tsv"});
  EXPECT_EQ(summaryValue(text.err, "communities"), std::to_string(distinct.size()));
  EXPECT_EQ(summaryValue(text.err, "algorithm"), "Parallel Label Propagation");
  EXPECT_NEAR(std::stod(summaryValue(text.err, "modularity")), s["modularity"].get<double>(), 1e-6);
}

// Modularity divides by the number of edges, so it has no value here. The text summary says n/a
// and the JSON holds null, as JSON has no way to write a NaN.
TEST(Program, AGraphWithoutEdgesHasNoModularity) {
  TempDir dir;
  writeFile(dir.path("g.graphml"),
            "<graphml><graph><node id=\"a\"/><node id=\"b\"/></graph></graphml>");
  // No seed is given, so the numbering of the two nodes is not fixed and both orders are accepted
  // below.
  Outcome r = vemora(dir, {"communities", "g.graphml", "--summary-json", "s.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Two singletons, numbered in an order the random sequence decides.
  EXPECT_TRUE(r.out == "node\tcommunity\na\t0\nb\t1\n" || r.out == "node\tcommunity\na\t1\nb\t0\n")
      << r.out;
  EXPECT_EQ(summaryValue(r.err, "singletons"), "2");
  EXPECT_EQ(summaryValue(r.err, "modularity"), "n/a");
  EXPECT_TRUE(nlohmann::json::parse(readFile(dir.path("s.json")))["modularity"].is_null());
}

// The run command writes the raw values of a measure under the column name "value" and does not
// treat them as communities, so its summary has no line counting them.
TEST(Program, RunWritesAnyMeasureAsDoubles) {
  TempDir dir;
  Outcome r = vemora(dir, {"run", "Label Propagation", karate, "--seed", "9", "-o", "v.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto values = nlohmann::json::parse(readFile(dir.path("v.json")));
  ASSERT_EQ(values.size(), 34u);
  EXPECT_TRUE(values[0].contains("value"));
  EXPECT_EQ(summaryValue(r.err, "communities"), "<missing communities>");
  Outcome tsv = vemora(dir, {"run", "Label Propagation", karate, "--seed", "9", "-q"});
  EXPECT_EQ(lines(tsv.out).at(0), "node\tvalue");
  Outcome communities =
      vemora(dir, {"communities", karate, "--algorithm", "Label Propagation", "--seed", "9", "-q"});
  // The same numbers: community numbers are whole, so their shortest text is.
  auto a = lines(tsv.out), b = lines(communities.out);
  ASSERT_EQ(a.size(), b.size());
  // Row 0 is skipped because the headers differ by design, "value" against "community".
  for (std::size_t i = 1; i < a.size(); ++i)
    EXPECT_EQ(a[i], b[i]);
}

// The edge-list options and notes, end to end: what is read, what is said
// on standard error, and what --summary-json records of the choice.
struct EdgeListRun {
  const char *label;
  std::string text;
  std::vector<std::string> options;
  std::string err; // exactly
  std::vector<std::string> nodes;
  std::string delimiter;
  bool header;
};

TEST(Program, EdgeListOptionsNotesAndSummary) {
  // CsvHeader shows that quotes keep a comma inside a name: "x, y" is one node. HeaderAndSpace is
  // the reverse: with the space delimiter forced, x,y is a plain name and the first line p q is
  // dropped as a header. In NoHeader the same first line as in CsvHeader becomes an edge, so
  // source and target turn up as nodes.
  const EdgeListRun runs[] = {
      {"WeightsIgnored",
       "a b 1.0\nb c 2.0\n",
       {},
       "vemora: w.edges:1: note: the third column holds numbers (weights?), ignored without "
       "--weights (here and on later lines)\n",
       {"a", "b", "c"},
       "space",
       false},
      {"WeightsRead",
       "a b 1.0\nb c 2.0\n",
       {"--weights", "--algorithm", "Parallel Label Propagation"},
       "",
       {"a", "b", "c"},
       "space",
       false},
      {"OtherColumns",
       "a b x\nb c y\n",
       {},
       "vemora: w.edges:1: note: columns after the second are ignored (here and on later "
       "lines)\n",
       {"a", "b", "c"},
       "space",
       false},
      {"CsvHeader",
       "source,target\n\"x, y\",z\nz,w\n",
       {},
       "vemora: w.edges:1: note: the first line 'source,target' is taken as a header, not as an "
       "edge (--no-header reads it as an edge)\n",
       {"x, y", "z", "w"},
       "comma",
       true},
      {"NoHeader",
       "source,target\nx,z\n",
       {"--no-header", "--delimiter", "comma"},
       "",
       {"source", "target", "x", "z"},
       "comma",
       false},
      {"HeaderAndSpace",
       "p q\nx,y z\n",
       {"--header", "--delimiter", "space"},
       "",
       {"x,y", "z"},
       "space",
       true},
      {"NoEdges",
       "# nothing\n",
       {},
       "vemora: w.edges: note: no edges were found\n",
       {},
       "space",
       false},
  };
  for (const EdgeListRun &run : runs) {
    SCOPED_TRACE(run.label);
    TempDir dir;
    writeFile(dir.path("w.edges"), run.text);
    // -q removes the summary but not the notes about the input, so what remains on standard error
    // is exactly the text expected by the case.
    std::vector<std::string> args = {"communities", "w.edges",        "-q",    "--seed",
                                     "1",           "--summary-json", "s.json"};
    args.insert(args.end(), run.options.begin(), run.options.end());
    Outcome r = vemora(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, run.err);
    std::vector<std::string> nodes;
    for (const std::string &l : lines(r.out))
      nodes.push_back(l.substr(0, l.find('\t')));
    // This has to be an ASSERT, since erasing begin() of an empty vector is undefined behaviour.
    // In the NoEdges case the header row is the single line of the table, and nothing is left once
    // it is erased.
    ASSERT_FALSE(nodes.empty());
    nodes.erase(nodes.begin()); // the header
    EXPECT_EQ(nodes, run.nodes);
    auto summary = nlohmann::json::parse(readFile(dir.path("s.json")));
    EXPECT_EQ(summary["delimiter"], run.delimiter);
    EXPECT_EQ(summary["header"], run.header);
  }
  // Options that contradict each other or name no delimiter are usage errors.
  TempDir dir;
  writeFile(dir.path("w.edges"), "a b\n");
  // 108 is CLI11's code for options that exclude each other, 105 its code for a value that fails
  // validation.
  EXPECT_EQ(vemora(dir, {"communities", "w.edges", "--header", "--no-header"}).status, 108);
  EXPECT_EQ(vemora(dir, {"communities", "w.edges", "--delimiter", "colon"}).status, 105);
}

// --summary-json accounts for every line of an edge list: data, header,
// comment or blank, with the first line of each kind skipped.
TEST(Program, SummaryCountsEveryLineOfAnEdgeList) {
  // The first_ fields hold line numbers counted from 1, or null when the input has no line of that
  // kind.
  struct Case {
    const char *label;
    std::string text;
    const char *lines; // the "lines" object, as JSON
  };
  const Case cases[] = {
      {"Plain", "a b\nb c\n",
       R"({"data":2,"header":0,"comment":0,"blank":0,"first_header":null,"first_comment":null,)"
       R"("first_blank":null})"},
      {"CommentsBlanksAndAHeader", "# made by hand\n\nsource,target\nx,y\n\n% late\ny,z\n",
       R"({"data":2,"header":1,"comment":2,"blank":2,"first_header":3,"first_comment":1,)"
       R"("first_blank":2})"},
      {"CrlfAndNoFinalLineEnd", "\r\n1 2\r\n# c\r\n2 3",
       R"({"data":2,"header":0,"comment":1,"blank":1,"first_header":null,"first_comment":3,)"
       R"("first_blank":1})"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    writeFile(dir.path("w.edges"), c.text);
    Outcome r = vemora(dir, {"communities", "w.edges", "-q", "--summary-json", "s.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto summary = nlohmann::json::parse(readFile(dir.path("s.json")));
    // Both sides are parsed JSON, so the order of the keys does not matter, but an additional or
    // absent key fails the comparison.
    EXPECT_EQ(summary["lines"], nlohmann::json::parse(c.lines));
  }
  // Other formats have no "lines".
  TempDir dir;
  writeFile(dir.path("g.gml"),
            "graph [ node [ id 1 ] node [ id 2 ] edge [ source 1 target 2 ] ]\n");
  Outcome r = vemora(dir, {"communities", "g.gml", "-q", "--summary-json", "s.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(nlohmann::json::parse(readFile(dir.path("s.json"))).contains("lines"));
}

// Compares the text listing with the JSON listing. The lines expected in the text are built from
// the JSON, so the help of a parameter can be reworded without touching this test, while a
// difference between the two forms is caught.
TEST(Program, ListsPlugins) {
  TempDir dir;
  Outcome r = vemora(dir, {"plugins"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // rfind with position 0 can match only at the very start, so this is a test for a prefix that
  // does not search the rest of the text.
  EXPECT_EQ(r.out.rfind("Label Propagation\n", 0), 0u) << r.out;
  for (const char *line : {"  group:             Clustering\n", "  category:          Measure\n",
                           "  release:           1.0\n", "  vemora release:    5.0.0\n",
                           "  date:              2017/01/25\n",
                           "  info:              Community detection using label propagation.\n"
                           "                     Metric introduced in:\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  EXPECT_EQ(r.out.find('<'), std::string::npos) << "HTML left in: " << r.out;

  Outcome json = vemora(dir, {"plugins", "--json"});
  ASSERT_EQ(json.status, 0);
  auto list = nlohmann::json::parse(json.out);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["name"], "Label Propagation");
  EXPECT_EQ(list[0]["group"], "Clustering");
  EXPECT_EQ(list[0]["category"], "Measure");
  EXPECT_EQ(list[0]["vemora_release"], "5.0.0");
  EXPECT_FALSE(list[0]["author"].get<std::string>().empty());
  // The description is given twice in JSON: info_html keeps the markup as the plug-in wrote it,
  // info is the plain text without tags.
  EXPECT_NE(list[0]["info_html"].get<std::string>().find("<p>"), std::string::npos);
  EXPECT_EQ(list[0]["info"].get<std::string>().find('<'), std::string::npos);
  EXPECT_EQ(list[0]["parameters"], nlohmann::json::array());

  // Each parameter: name, type, default and help, in text and in JSON.
  EXPECT_EQ(list[1]["name"], "Parallel Label Propagation");
  std::vector<std::string> names;
  for (const auto &parameter : list[1]["parameters"])
    names.push_back(parameter["name"]);
  // An ASSERT, because the checks below take threads and weight by their positions 0 and 1. Adding
  // a parameter to the measure means extending this list in the order of declaration.
  ASSERT_EQ(names, (std::vector<std::string>{"threads", "weight", "max_passes", "variant",
                                             "initial", "fixed", "mode", "passes", "converged"}));
  const auto &threads = list[1]["parameters"][0];
  EXPECT_EQ(threads["name"], "threads");
  EXPECT_EQ(threads["type"], "unsigned int");
  EXPECT_EQ(threads["default"], "0");
  EXPECT_EQ(threads["mandatory"], false);
  const auto &weight = list[1]["parameters"][1];
  EXPECT_EQ(weight["name"], "weight");
  EXPECT_EQ(weight["type"], "DoubleProperty");
  EXPECT_EQ(weight["default"], "");
  for (const auto &parameter : list[1]["parameters"]) {
    // Out parameters are printed as "result:" with no default, since a caller does not set them;
    // in parameters are printed as "parameter:" with one. The continue keeps the checks for the
    // second kind away from the first.
    if (parameter["direction"] == "out") {
      // What the measure reports back.
      const std::string line = "  result:            " + parameter["name"].get<std::string>() +
                               " (" + parameter["type"].get<std::string>() +
                               "): " + parameter["help"].get<std::string>() + "\n";
      EXPECT_NE(r.out.find(line), std::string::npos) << line;
      continue;
    }
    EXPECT_EQ(parameter["direction"], "in");
    // An empty default is shown as the word none in the text, while the JSON keeps the empty
    // string, as the check on weight above expects.
    const std::string line =
        "  parameter:         " + parameter["name"].get<std::string>() + " (" +
        parameter["type"].get<std::string>() + ", default " +
        (parameter["default"] == "" ? std::string("none")
                                    : parameter["default"].get<std::string>()) +
        "): " + parameter["help"].get<std::string>() + "\n";
    EXPECT_FALSE(parameter["help"].get<std::string>().empty());
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  }
  // "Label Propagation", listed first, declares none.
  EXPECT_GT(r.out.find("parameter:"), r.out.find("Parallel Label Propagation\n"));
}

// --threads reaches only a measure that declares it (the others refuse it
// before reading anything); the weights --weights reads reach a measure with
// a weight parameter.
TEST(Program, ThreadsAndWeightsGoOnlyToAMeasureThatDeclaresThem) {
  TempDir dir;
  const std::string parallel = "Parallel Label Propagation";
  // The run with one thread is the reference: for a given seed the table must not depend on the
  // number of threads, so the others are compared with it byte for byte.
  Outcome one = vemora(
      dir, {"communities", karate, "--algorithm", parallel, "--seed", "4", "--threads", "1", "-q"});
  ASSERT_EQ(one.status, 0) << one.err;
  for (const char *threads : {"0", "2", "7"}) {
    Outcome more = vemora(dir, {"communities", karate, "--algorithm", parallel, "--seed", "4",
                                "--threads", threads, "-q"});
    EXPECT_EQ(more.status, 0) << more.err;
    EXPECT_EQ(more.out, one.out) << threads << " threads";
  }
  Outcome tooMany = vemora(
      dir, {"communities", karate, "--algorithm", parallel, "--threads", "5000", "-o", "r.tsv"});
  // Status 3 is a failure on the side of the plug-in, as opposed to 2 for unusable input and 105
  // and up for usage errors. The option itself accepts 5000; the measure turns it down and its
  // message is passed on.
  EXPECT_EQ(tooMany.status, 3);
  EXPECT_EQ(tooMany.err, "vemora: '" + parallel +
                             "' refused the graph: the parameter "
                             "\"threads\" is 5000; at most 1024 threads\n");

  // The second case names an input that does not exist. Getting status 3 and the parameter
  // message, not status 2 for the file, proves that the parameter is checked before the input is
  // opened.
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{"communities", karate, "--algorithm", "Label Propagation",
                                 "--threads", "2", "-o", "r.tsv"},
        std::vector<std::string>{"run", "Label Propagation", "missing.edges", "--threads", "0",
                                 "-o", "r.tsv"}}) {
    Outcome r = vemora(dir, args);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "vemora: 'Label Propagation' declares no parameter 'threads' of type "
                     "unsigned int or int (--threads); 'vemora plugins' lists each measure's "
                     "parameters\n");
    // This expects a completely empty directory, so k6.gml must not be written before this loop.
    EXPECT_EQ(dir.entries(), Names{});
  }

  // Two triangles fully joined (K6), the triangles' edges heavy: the weights
  // --weights reads split it in two, without them it is one community; a
  // measure without a weight parameter refuses --weights before any work.
  std::string gml = "graph [\n";
  for (int v = 0; v < 6; ++v)
    gml += "  node [ id " + std::to_string(v) + " ]\n";
  // Visits each pair once, giving 15 edges. a / 3 is 0 for nodes 0 to 2 and 1 for 3 to 5, so the 6
  // edges within a triangle weigh 10 and the 9 between the triangles weigh 1. A node is then tied
  // to its own triangle by 2 * 10 = 20 and to the other by 3 * 1 = 3.
  for (int a = 0; a < 6; ++a)
    for (int b = a + 1; b < 6; ++b)
      gml += "  edge [ source " + std::to_string(a) + " target " + std::to_string(b) + " weight " +
             (a / 3 == b / 3 ? "10" : "1") + " ]\n";
  writeFile(dir.path("k6.gml"), gml + "]\n");
  Outcome weighted = vemora(
      dir, {"communities", "k6.gml", "--algorithm", parallel, "--weights", "--seed", "2", "-q"});
  ASSERT_EQ(weighted.status, 0) << weighted.err;
  EXPECT_EQ(weighted.out, "node\tcommunity\n0\t0\n1\t0\n2\t0\n3\t1\n4\t1\n5\t1\n");
  // Its summary gives the weighted modularity, and says so, with the
  // unweighted one beside it: m = 6 * 10 + 9, each triangle L = 30, D = 69;
  // unweighted m = 15, L = 3, D = 15.
  Outcome summarised = vemora(dir, {"communities", "k6.gml", "--algorithm", parallel, "--weights",
                                    "--seed", "2", "--summary-json", "s.json", "-o", "out.tsv"});
  ASSERT_EQ(summarised.status, 0) << summarised.err;
  EXPECT_EQ(summaryValue(summarised.err, "modularity"), "0.369565 (weighted)");
  EXPECT_EQ(summaryValue(summarised.err, "unweighted modularity"), "-0.100000");
  nlohmann::json weightedJson = nlohmann::json::parse(readFile(dir.path("s.json")));
  EXPECT_NEAR(weightedJson["modularity"].get<double>(), 60.0 / 69 - 0.5, 1e-12);
  EXPECT_EQ(weightedJson["modularity_weighted"], true);
  EXPECT_NEAR(weightedJson["unweighted_modularity"].get<double>(), -0.1, 1e-12);
  Outcome plain =
      vemora(dir, {"communities", "k6.gml", "--algorithm", parallel, "--seed", "2", "-q"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out, "node\tcommunity\n0\t0\n1\t0\n2\t0\n3\t0\n4\t0\n5\t0\n");
  // The same request to the measure without a weight parameter must fail outright: running it
  // anyway would return a partition that ignores the weights the user asked for.
  Outcome serial = vemora(dir, {"communities", "k6.gml", "--algorithm", "Label Propagation",
                                "--weights", "--seed", "2", "-q"});
  EXPECT_EQ(serial.status, 3);
  EXPECT_EQ(serial.out, "");
  EXPECT_EQ(serial.err, "vemora: 'Label Propagation' declares no parameter 'weight' of type "
                        "DoubleProperty (--weights); 'vemora plugins' lists each measure's "
                        "parameters\n");
}

// A graph of the power grid's size (4941 nodes, 6594 edges: a path with
// chords): one pass does not settle it, and the summary says so; without a
// cap the run converges. A measure that reports no passes has no such lines.
TEST(Program, ThePassCapAndTheConvergenceAreReported) {
  TempDir dir;
  std::string edges;
  // Joins 0-1, 1-2 and so on up to 4939-4940, which makes 4940 edges.
  for (unsigned int i = 0; i + 1 < 4941; ++i)
    edges += std::to_string(i) + " " + std::to_string(i + 1) + "\n";
  // Adds the remaining 1654 edges. The multiplier scatters the far ends over the path in a fixed
  // way: k = 0 gives 0-13, and k = 1 gives 3-2991, since 7932 % 4941 = 2991. The input is thus the
  // same in every run of the test without storing a file. The largest product is about 13 million,
  // far below the limit of unsigned int.
  for (unsigned int k = 0; k < 6594 - 4940; ++k)
    edges += std::to_string(k * 3) + " " + std::to_string((k * 7919 + 13) % 4941) + "\n";
  writeFile(dir.path("grid.edges"), edges);
  Outcome one = vemora(dir, {"communities", "grid.edges", "--seed", "3", "--max-passes", "1", "-o",
                             "r.tsv", "--summary-json", "s.json"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(summaryValue(one.err, "edges"), "6594");
  EXPECT_EQ(summaryValue(one.err, "passes"), "1");
  EXPECT_EQ(summaryValue(one.err, "converged"), "no");
  auto s = nlohmann::json::parse(readFile(dir.path("s.json")));
  EXPECT_EQ(s["passes"], 1);
  EXPECT_EQ(s["converged"], false);

  // Overwrites r.tsv and s.json from the capped run. The comparison with the retention variant
  // below needs r.tsv to hold this uncapped result, so the order of the runs matters.
  Outcome all = vemora(
      dir, {"communities", "grid.edges", "--seed", "3", "-o", "r.tsv", "--summary-json", "s.json"});
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(summaryValue(all.err, "converged"), "yes");
  EXPECT_GT(std::stoi(summaryValue(all.err, "passes")), 1);
  EXPECT_EQ(nlohmann::json::parse(readFile(dir.path("s.json")))["converged"], true);
  Outcome retention = vemora(
      dir, {"communities", "grid.edges", "--seed", "3", "--variant", "retention", "-o", "v.tsv"});
  ASSERT_EQ(retention.status, 0) << retention.err;
  EXPECT_EQ(summaryValue(retention.err, "converged"), "yes");
  // Differing tables show that --variant reaches the measure; convergence alone would also be
  // reported if the option were dropped on the way.
  EXPECT_NE(readFile(dir.path("v.tsv")), readFile(dir.path("r.tsv")));

  Outcome serial = vemora(dir, {"communities", "grid.edges", "--algorithm", "Label Propagation",
                                "--seed", "3", "-o", "r.tsv", "--summary-json", "s.json"});
  ASSERT_EQ(serial.status, 0) << serial.err;
  // A measure without these out parameters must leave the lines out rather than print a made-up
  // number, in the text as well as in the JSON.
  EXPECT_EQ(summaryValue(serial.err, "passes"), "<missing passes>");
  EXPECT_FALSE(nlohmann::json::parse(readFile(dir.path("s.json"))).contains("converged"));
  Outcome refused = vemora(dir, {"communities", "grid.edges", "--algorithm", "Label Propagation",
                                 "--max-passes", "2", "-o", "r.tsv"});
  EXPECT_EQ(refused.status, 3);
  EXPECT_NE(refused.err.find("declares no parameter 'max_passes'"), std::string::npos)
      << refused.err;
}

// Karate with only its two leaders labelled and fixed: two communities,
// the leaders apart; labelled only, they may be overrun.
TEST(Program, InitialAndFixedLabelsSplitKarateBetweenItsLeaders) {
  TempDir dir;
  // The labels are free text, one of them with a space in it, so the table is split at tabs and
  // the labels need not be numbers. The output still numbers the communities.
  writeFile(dir.path("leaders.tsv"), "node\tcommunity\n0\tmr hi\n33\tofficer\n");
  // Several seeds are tried because the outcome has to follow from the two fixed labels and not
  // from a lucky order of visits.
  for (const char *seed : {"1", "2", "3", "4", "5", "6"}) {
    Outcome r = vemora(dir, {"communities", karate, "--initial", "leaders.tsv", "--fixed", "--seed",
                             seed, "-o", "r.tsv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(summaryValue(r.err, "communities"), "2") << seed;
    std::map<std::string, long long> of;
    for (const auto &row : parseTable(readFile(dir.path("r.tsv"))))
      of[row.first] = row.second;
    EXPECT_NE(of.at("0"), of.at("33")) << seed;
  }
  // Threads do not change it.
  Outcome one = vemora(dir, {"communities", karate, "--initial", "leaders.tsv", "--fixed", "--seed",
                             "9", "--threads", "1", "-q"});
  Outcome eight = vemora(dir, {"communities", karate, "--initial", "leaders.tsv", "--fixed",
                               "--seed", "9", "--threads", "8", "-q"});
  EXPECT_EQ(one.out, eight.out);
  // A node of the table the graph lacks is an error naming it, before any run.
  writeFile(dir.path("stranger.tsv"), "node\tcommunity\n0\t1\nzz\t2\n");
  Outcome stranger = vemora(dir, {"communities", karate, "--initial", "stranger.tsv", "-o", "x"});
  EXPECT_EQ(stranger.status, 2);
  EXPECT_EQ(stranger.err, "vemora: stranger.tsv:3: node 'zz' is not in " + karate + "\n");
  EXPECT_FALSE(clitest::fs::exists(dir.path("x")));
}

// A directed chain a->b->c->d with a alone labelled and fixed: along the
// edges (out) its label reaches all four, against them (in) none; an
// undirected input ignores the mode with a note.
TEST(Program, TheModeFollowsTheEdgesOfADirectedInput) {
  TempDir dir;
  writeFile(dir.path("chain.gml"), "graph [\n directed 1\n node [ id 0 label \"a\" ]\n node [ id "
                                   "1 label \"b\" ]\n node [ id 2 label \"c\" ]\n node [ id 3 "
                                   "label \"d\" ]\n edge [ source 0 target 1 ]\n edge [ source 1 "
                                   "target 2 ]\n edge [ source 2 target 3 ]\n]\n");
  writeFile(dir.path("a.tsv"), "node\tcommunity\na\tsource\n");
  struct Case {
    const char *mode, *table;
  };
  // With in, the label of a cannot move, and b, c and d have no label to take, so each ends in a
  // community of its own, numbered 1, 2 and 3. With all, edges work both ways and the result
  // equals that of out, because a holds the single label there is. Two thread counts are run for
  // each mode.
  for (const Case &c : {Case{"out", "node\tcommunity\na\t0\nb\t0\nc\t0\nd\t0\n"},
                        Case{"in", "node\tcommunity\na\t0\nb\t1\nc\t2\nd\t3\n"},
                        Case{"all", "node\tcommunity\na\t0\nb\t0\nc\t0\nd\t0\n"}})
    for (const char *threads : {"1", "3"}) {
      Outcome r = vemora(dir, {"communities", "chain.gml", "--initial", "a.tsv", "--fixed",
                               "--mode", c.mode, "--seed", "4", "--threads", threads, "-q"});
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, c.table) << c.mode;
    }
  // The same chain as an edge list, which is read as undirected. If --mode in were obeyed, the
  // label would stay with a; the single community expected below shows that it is really ignored.
  writeFile(dir.path("chain.edges"), "a b\nb c\nc d\n");
  Outcome undirected = vemora(dir, {"communities", "chain.edges", "--initial", "a.tsv", "--fixed",
                                    "--mode", "in", "--seed", "4", "-o", "r.tsv"});
  ASSERT_EQ(undirected.status, 0) << undirected.err;
  // The note must come first on standard error; the summary follows it, hence a test for the
  // prefix and not for the whole text.
  EXPECT_EQ(undirected.err.rfind("vemora: chain.edges: note: the graph is undirected; --mode in "
                                 "is ignored\n",
                                 0),
            0u)
      << undirected.err;
  EXPECT_EQ(summaryValue(undirected.err, "communities"), "1");
}

// --runs: the consensus with a stability column, the same for any thread
// count; the summary's agreement of the runs.
TEST(Program, RunsGiveTheirConsensusWithEachNodesStability) {
  TempDir dir;
  Outcome one = vemora(dir, {"communities", karate, "--seed", "5", "--runs", "12", "--threads", "1",
                             "-o", "r.tsv", "--summary-json", "s.json"});
  ASSERT_EQ(one.status, 0) << one.err;
  const std::string table = readFile(dir.path("r.tsv"));
  // --runs adds a third column, so parseTable, which insists on two, cannot be used on this table.
  ASSERT_EQ(table.rfind("node\tcommunity\tstability\n", 0), 0u) << table;
  EXPECT_EQ(lines(table).size(), 35u);
  for (std::size_t i = 1; i < lines(table).size(); ++i) {
    const std::string row = lines(table)[i];
    // The stability is the text after the last tab. It is a share, so it has to lie between 0 and
    // 1, both included.
    const double s = std::stod(row.substr(row.rfind('\t') + 1));
    EXPECT_TRUE(s >= 0 && s <= 1) << row;
  }
  EXPECT_EQ(summaryValue(one.err, "runs"), "12");
  EXPECT_NE(summaryValue(one.err, "runs NMI"), "<missing runs NMI>");
  // The number of passes belongs to a single run, so the line is left out when the result is a
  // consensus of several.
  EXPECT_EQ(summaryValue(one.err, "passes"), "<missing passes>");
  auto json = nlohmann::json::parse(readFile(dir.path("s.json")));
  EXPECT_EQ(json["runs"], 12);
  EXPECT_TRUE(json["consensus_nmi"].is_number());
  for (const char *threads : {"2", "3", "8"}) {
    Outcome other = vemora(
        dir, {"communities", karate, "--seed", "5", "--runs", "12", "--threads", threads, "-q"});
    // The reference was written to a file and this goes to standard output, so the check also
    // shows that the two destinations receive the same bytes.
    EXPECT_EQ(other.out, table) << threads << " threads";
  }
  Outcome json2 =
      vemora(dir, {"communities", karate, "--seed", "5", "--runs", "12", "-q", "--format", "json"});
  EXPECT_TRUE(nlohmann::json::parse(json2.out)[0].contains("stability"));
  // The graph formats have no place for the extra column. The run still succeeds, and a note tells
  // the user that the stability was left out.
  Outcome graphml =
      vemora(dir, {"communities", karate, "--seed", "5", "--runs", "3", "-o", "k.graphml"});
  ASSERT_EQ(graphml.status, 0) << graphml.err;
  EXPECT_EQ(graphml.err.rfind("vemora: k.graphml: note: the stability column of --runs is "
                              "written to tsv, csv and json tables only\n",
                              0),
            0u)
      << graphml.err;
  Outcome serial = vemora(dir, {"communities", karate, "--algorithm", "Label Propagation", "--runs",
                                "3", "-o", "x.tsv"});
  EXPECT_EQ(serial.status, 0) << serial.err; // any community measure, the sequential one too
}

TEST(Program, PluginDirectoriesReplaceTheDefaults) {
  TempDir dir;
  // The directory has to exist: a path that does not is refused by the option parser with 105, and
  // the messages below would never be reached.
  clitest::fs::create_directory(dir.path("none"));
  Outcome empty = vemora(dir, {"plugins", "--plugins", "none"});
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.err, "vemora: no plug-in was found in 'none'\n");
  // The default measure is not found either, which proves that --plugins replaces the usual
  // directories instead of adding to them.
  Outcome missing = vemora(dir, {"communities", karate, "--plugins", "none", "-o", "r.tsv"});
  EXPECT_EQ(missing.status, 3);
  EXPECT_EQ(missing.err, "vemora: no plug-in named 'Parallel Label Propagation' is loaded: no "
                         "plug-in was found in 'none'\n");
  // The same failure with plug-ins loaded gets another message, one that points to the listing
  // rather than to the empty directory.
  Outcome unknown = vemora(dir, {"communities", karate, "--algorithm", "Louvain"});
  EXPECT_EQ(unknown.status, 3);
  EXPECT_EQ(unknown.err, "vemora: no plug-in named 'Louvain' is loaded ('vemora plugins' lists "
                         "those that are)\n");
  Outcome given = vemora(dir, {"plugins", "--plugins", VEMORA_PLUGIN_BUILD_DIR, "--json"});
  EXPECT_EQ(nlohmann::json::parse(given.out).size(), 2u);
  // A file that is no plug-in library is reported and skipped.
  writeFile(dir.path("none/broken.so"), "not a library");
  // --plugins may be repeated. The broken file comes from the first directory, so finding the
  // measures of the second shows that loading went on after the warning.
  Outcome broken =
      vemora(dir, {"plugins", "--plugins", "none", "--plugins", VEMORA_PLUGIN_BUILD_DIR});
  EXPECT_EQ(broken.status, 0);
  EXPECT_NE(broken.err.find("vemora: warning: "), std::string::npos);
  EXPECT_NE(broken.err.find("broken.so"), std::string::npos) << broken.err;
  EXPECT_NE(broken.out.find("Label Propagation"), std::string::npos);
  // Neither the failed run with -o r.tsv nor the listings left a file behind; broken.so lies
  // inside none, so it does not appear here.
  EXPECT_EQ(dir.entries(), (Names{"none"}));
}

// An input that must be refused. The name of the file matters as much as the content, because its
// extension selects the reader.
struct BadInput {
  const char *label;
  std::string file;
  std::string content;
  std::string message; // standard error, whole
};

class ProgramRefuses : public ::testing::TestWithParam<BadInput> {};

// Standard error is compared as a whole, so besides the wording this proves that there is exactly
// one message and no summary after it.
TEST_P(ProgramRefuses, WithExitStatusTwoAndNoOutputLeft) {
  const BadInput &c = GetParam();
  TempDir dir;
  writeFile(dir.path(c.file), c.content);
  Outcome r = vemora(dir, {"communities", c.file, "-o", "out.tsv", "--summary-json", "s.json"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, c.message);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.entries(), Names{c.file}); // no result, no summary, no temporary
}

// The binary case gives its length of nine explicitly, since a plain literal would end at the
// first NUL. Its "\x7F" stands apart because E is a hexadecimal digit and would be drawn into the
// escape. The long line holds 10 MiB against a limit of 4 MiB. Errors point at the place that
// helps most: an unclosed list at the line that opened it, a duplicate at the second declaration
// with a reference to the first.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ProgramRefuses,
    ::testing::Values(
        BadInput{"EdgeListOneToken", "g.edges", "a b\nc\n",
                 "vemora: g.edges:2: only one node name on the line; an edge needs a source and a "
                 "target\n"},
        BadInput{"EdgeListBinary", "g.txt",
                 std::string("\x7F"
                             "ELF\0\0\0 x\n",
                             9),
                 "vemora: g.txt:1: the line holds a NUL byte: this is binary data, not a text "
                 "file (an edge list is text in UTF-8 or another ASCII-based encoding)\n"},
        BadInput{"EdgeListTenMegabyteLine", "g.edges", "a b\n" + std::string(10u << 20, 'z'),
                 "vemora: g.edges:2: line is longer than 4194304 bytes\n"},
        BadInput{"GmlUnclosed", "g.gml", "graph [\n  node [ id 1 ]\n",
                 "vemora: g.gml:1: graph list opened here is never closed\n"},
        BadInput{"GmlUndeclared", "g.gml",
                 "graph [\n node [ id 1 ]\n edge [ source 1 target 9 ]\n]\n",
                 "vemora: g.gml:3: edge names node id '9', which no node declares\n"},
        BadInput{"GmlDuplicate", "g.gml", "graph [\n node [ id 1 ]\n node [ id 1 ]\n]\n",
                 "vemora: g.gml:3: duplicate node id '1' (first declared on line 2)\n"},
        BadInput{"GmlEdgeList", "g.gml", "1 2\n2 3\n",
                 "vemora: g.gml:1: expected a key, found '1'\n"},
        BadInput{"GraphmlBroken", "g.graphml", "<graphml>\n<graph>\n<node id=\"a\">\n</graph>\n",
                 "vemora: g.graphml:4: not well-formed XML: Start-end tags mismatch\n"},
        BadInput{"GraphmlUndeclared", "g.xml",
                 "<graphml><graph>\n<node id=\"a\"/>\n<edge source=\"b\" "
                 "target=\"a\"/>\n</graph></graphml>",
                 "vemora: g.xml:3: edge source 'b' is not the id of a node of the graph\n"},
        BadInput{"GraphmlDuplicate", "g.graphml",
                 "<graphml><graph>\n<node id=\"a\"/>\n<node id=\"a\"/>\n</graph></graphml>",
                 "vemora: g.graphml:3: duplicate node id 'a' (first declared on line 2)\n"},
        BadInput{"GraphmlEmpty", "g.graphml", "",
                 "vemora: g.graphml: not well-formed XML: No document element found\n"}),
    [](const ::testing::TestParamInfo<BadInput> &info) { return std::string(info.param.label); });

TEST(Program, MissingInputsAreBadInput) {
  TempDir dir;
  Outcome r = vemora(dir, {"communities", "nope.edges", "-o", "out.tsv"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vemora: nope.edges: cannot open: No such file or directory\n");
  // A directory can be opened for reading on Linux and fails only later, so it needs a message of
  // its own.
  clitest::fs::create_directory(dir.path("d"));
  Outcome d = vemora(dir, {"communities", "d"});
  EXPECT_EQ(d.status, 2);
  EXPECT_EQ(d.err, "vemora: d: is a directory\n");
  EXPECT_EQ(dir.entries(), Names{"d"});
}

TEST(Program, OutputFailuresExitWithOneAndLeaveNothing) {
  TempDir dir;
  Outcome full = vemora(dir, {"communities", karate, "-o", "/dev/full"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "vemora: /dev/full: write failed: No space left on device\n");
  // The result is written before the summary. Here the second step fails, so the status is 1
  // although r.tsv is already in place.
  Outcome summaryFull =
      vemora(dir, {"communities", karate, "-q", "-o", "r.tsv", "--summary-json", "/dev/full"});
  EXPECT_EQ(summaryFull.status, 1);
  EXPECT_EQ(summaryFull.err, "vemora: /dev/full: write failed: No space left on device\n");
  // The result was complete and is kept; only the summary failed.
  EXPECT_EQ(parseTable(readFile(dir.path("r.tsv"))).size(), 34u);
  // Removed so that the check at the end of this test, that the directory is empty, speaks for the
  // last run alone.
  clitest::fs::remove(dir.path("r.tsv"));

  // The output directory has to be checked before the work starts. A long run whose result cannot
  // be stored would be wasted, and the absence of "nodes:" shows that no summary was reached.
  Outcome noDir = vemora(dir, {"communities", karate, "-o", "no/such/dir/r.tsv"});
  EXPECT_EQ(noDir.status, 1);
  EXPECT_NE(
      noDir.err.find("vemora: no/such/dir/r.tsv: cannot create a file in no/such/dir: No such "
                     "file or directory"),
      std::string::npos)
      << noDir.err;
  EXPECT_EQ(noDir.err.find("nodes:"), std::string::npos) << "ran although the output was unusable";
  EXPECT_TRUE(dir.entries().empty());
}

// Buffered output may fail only when it is flushed at the end, so a program that ignores that
// flush would report success with its result lost.
TEST(Program, StandardOutputOnAFullDeviceFailsLoudly) {
  TempDir dir;
  // A shell command is built by hand because standard output must go to the device. The paths are
  // quoted so that spaces or other special characters in them do not split the command.
  std::string command = clitest::shellQuote(clitest::vemoraPath()) + " communities " +
                        clitest::shellQuote(karate) + " -q >/dev/full 2>" +
                        clitest::shellQuote(dir.path("err"));
  int raw = std::system(command.c_str());
  // system() returns a wait status, not an exit code. WEXITSTATUS is meaningful only after a
  // normal exit, so a crash has to be ruled out first.
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_EQ(readFile(dir.path("err")), "vemora: <stdout>: write failed: No space left on device\n");
}

// Arguments and the exit status CLI11 gives for them; the wording of its messages is left open,
// and a failing case just has to say something.
struct UsageCase {
  const char *label;
  std::vector<std::string> args;
  int status;
};

class ProgramUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(ProgramUsage, ExitsWithCli11Codes) {
  TempDir dir;
  Outcome r = vemora(dir, GetParam().args);
  EXPECT_EQ(r.status, GetParam().status) << r.err;
  if (GetParam().status != 0) {
    EXPECT_NE(r.err, "");
  }
}

// The codes are CLI11's: 105 a value that fails validation, 106 a required argument that is not
// there, 107 an option without the one it needs, 109 an argument nobody takes. 4294967296 is 2^32,
// the first number that no longer fits into 32 bits, so it marks the upper edge of the seeds.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramUsage,
    ::testing::Values(
        UsageCase{"NoCommand", {}, 106}, UsageCase{"NoInput", {"communities"}, 106},
        UsageCase{"UnknownOption", {"communities", karate, "--bogus"}, 109},
        UsageCase{"NegativeSeed", {"communities", karate, "--seed", "-1"}, 105},
        UsageCase{"SeedTooLarge", {"communities", karate, "--seed", "4294967296"}, 105},
        UsageCase{"UnknownFormat", {"communities", karate, "--format", "xls"}, 105},
        UsageCase{"UnknownInputFormat", {"communities", karate, "--input-format", "csv"}, 105},
        UsageCase{"UnknownVariant", {"communities", karate, "--variant", "keep"}, 105},
        UsageCase{"NegativePassCap", {"communities", karate, "--max-passes", "-1"}, 105},
        UsageCase{"UnknownMode", {"communities", karate, "--mode", "both"}, 105},
        UsageCase{"NoRuns", {"communities", karate, "--runs", "0"}, 105},
        UsageCase{"FixedWithoutInitial", {"communities", karate, "--fixed"}, 107},
        UsageCase{"MissingPluginDir", {"plugins", "--plugins", "/no/such/dir"}, 105},
        UsageCase{"RunWithoutInput", {"run", "Label Propagation"}, 106},
        UsageCase{"Help", {"communities", "--help"}, 0}),
    [](const ::testing::TestParamInfo<UsageCase> &info) { return std::string(info.param.label); });

TEST(Program, VersionAndHelp) {
  TempDir dir;
  Outcome v = vemora(dir, {"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, "vemora 5.0.0\n");
  // Each command must document --plugins in its own help, because the option is given after the
  // command's name.
  for (const char *command : {"communities", "run", "plugins"}) {
    Outcome h = vemora(dir, {command, "--help"});
    EXPECT_EQ(h.status, 0);
    EXPECT_NE(h.out.find("--plugins"), std::string::npos) << command;
  }
}

// Lets an unrelated reader judge the files, since the round trip through the program itself would
// not notice a mistake made alike in writing and reading.
TEST(Program, NetworkxReadsTheGraphmlAndGmlWritten) {
  TempDir dir;
  // Importing the module covers both conditions, an interpreter and the library. Without them the
  // test is skipped and not failed.
  if (std::system("python3 -c 'import networkx' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3 with networkx is not available";
  Outcome r = vemora(dir, {"communities", karate, "--seed", "2", "-q"});
  ASSERT_EQ(vemora(dir, {"communities", karate, "--seed", "2", "-q", "-o", "k.graphml"}).status, 0);
  ASSERT_EQ(vemora(dir, {"communities", karate, "--seed", "2", "-q", "-o", "k.gml"}).status, 0);
  writeFile(dir.path("check.py"),
            "import networkx as nx, sys\n"
            "for G in (nx.read_graphml(sys.argv[1]), nx.read_gml(sys.argv[2])):\n"
            "    assert G.number_of_nodes() == 34 and G.number_of_edges() == 78\n"
            "    assert not G.is_directed()\n"
            "    for n, d in G.nodes(data=True):\n"
            "        assert isinstance(d['community'], int), d\n"
            "        print(n, d['community'], sep='\\t')\n");
  std::string command = "cd " + clitest::shellQuote(dir.root().string()) +
                        " && python3 check.py k.graphml k.gml > py.out 2> py.err";
  ASSERT_EQ(std::system(command.c_str()), 0) << readFile(dir.path("py.err"));
  // The script prints no header and goes through both files, so the expected text is the table
  // without its first line, twice over.
  std::string table = r.out.substr(r.out.find('\n') + 1);
  EXPECT_EQ(readFile(dir.path("py.out")), table + table);
}

TEST(Program, OtherMeasuresAndTheirFailures) {
  TempDir dir;
  // The loop c c counts twice in the degree of c, so the degrees are 1, 2 and 3 and half of them
  // 0.5, 1 and 1.5, as expected below. Values that are not whole are needed here for the refusal
  // by the communities command.
  writeFile(dir.path("path.edges"), "a b\nb c\nc c\n");
  const std::string plugins = VEMORA_CLI_TEST_PLUGIN_DIR;
  Outcome half = vemora(dir, {"run", "Half Degree", "path.edges", "--plugins", plugins});
  ASSERT_EQ(half.status, 0) << half.err;
  EXPECT_EQ(half.out, "node\tvalue\na\t0.5\nb\t1\nc\t1.5\n");
  Outcome gml = vemora(
      dir, {"run", "Half Degree", "path.edges", "--plugins", plugins, "-q", "--format", "gml"});
  EXPECT_NE(gml.out.find("value 0.5\n"), std::string::npos);
  // GML tells reals from integers by the decimal point, so the value that the table prints as 1
  // has to be written as 1.0 here.
  EXPECT_NE(gml.out.find("value 1.0\n"), std::string::npos) << gml.out;

  struct Refused {
    std::vector<std::string> args;
    std::string message;
  };
  // These cases end with status 3 but for different reasons: a value that is no community number,
  // a measure that refuses, one that throws, and a plug-in that is not a measure at all. An
  // exception in a plug-in must become a message and not end the program abnormally.
  for (const Refused &c :
       {Refused{{"communities", "path.edges", "--algorithm", "Half Degree"},
                "vemora: 'Half Degree' gave node 'a' the value 0.5, not a community number "
                "('vemora run' writes any measure)\n"},
        Refused{{"run", "Refusing Measure", "path.edges"},
                "vemora: 'Refusing Measure' refused the graph: graphs are not welcome\n"},
        Refused{{"run", "Throwing Measure", "path.edges"},
                "vemora: 'Throwing Measure' failed: no luck today\n"},
        Refused{{"run", "Plain Algorithm", "path.edges"},
                "vemora: 'Plain Algorithm' is a plug-in of the category 'Algorithm', not a "
                "measure\n"}}) {
    std::vector<std::string> args = c.args;
    for (const char *more : {"--plugins", VEMORA_CLI_TEST_PLUGIN_DIR, "-o", "out.tsv"})
      args.push_back(more);
    Outcome r = vemora(dir, args);
    EXPECT_EQ(r.status, 3) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(r.err, c.message);
    // The input is the one file left, so a failing measure produces neither a partial result nor a
    // temporary file.
    EXPECT_EQ(dir.entries(), Names{"path.edges"});
  }

  // The listing shows every plug-in loaded, in load order.
  Outcome list = vemora(
      dir, {"plugins", "--json", "--plugins", VEMORA_PLUGIN_BUILD_DIR, "--plugins", plugins});
  std::vector<std::string> names;
  for (const auto &p : nlohmann::json::parse(list.out))
    names.push_back(p["name"]);
  // The directories are loaded in the order of the options, so the two bundled measures come
  // first, followed by the plug-ins of the test directory.
  EXPECT_EQ(names,
            (Names{"Label Propagation", "Parallel Label Propagation", "Half Degree",
                   "Refusing Measure", "Throwing Measure", "Starving Measure", "Plain Algorithm"}));
}

TEST(Program, ProgressShowsOnATerminalForALargeInputOnly) {
  TempDir dir;
  // 72 MiB of comments: large, yet quick to read.
  {
    // The inner block closes the stream before the program starts; otherwise the last part could
    // still be in the buffer.
    std::ofstream out(dir.path("large.edges"), std::ios::binary);
    // One character, 2^20 - 2 more and the line feed make exactly 1 MiB. That stays below the
    // limit of 4194304 bytes for a line, which a single 72 MiB comment would exceed.
    std::string comment = "#" + std::string((1u << 20) - 2, 'c') + "\n";
    for (int i = 0; i < 72; ++i)
      out << comment;
    out << "a b\n";
  }
  // Standard error is not a terminal here. The progress line would only litter a log, so it must
  // not appear even for this large input.
  Outcome plain = vemora(dir, {"communities", "large.edges", "-o", "r.tsv"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.err.find("reading"), std::string::npos) << "progress shown on a file";

  if (std::system("command -v script >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no script(1) to give the program a terminal";
  // script(1) runs the command on a pseudo-terminal, and -e hands back the exit status of the
  // command. The command passes through two shells, the one started by system() and the one
  // started by script, which is why it is quoted twice.
  std::string command = "cd " + clitest::shellQuote(dir.root().string()) + " && script -qfec " +
                        clitest::shellQuote(clitest::shellQuote(clitest::vemoraPath()) +
                                            " communities large.edges -o r.tsv") +
                        " /dev/null > tty.out 2>&1 </dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << readFile(dir.path("tty.out"));
  std::string shown = readFile(dir.path("tty.out"));
  EXPECT_NE(shown.find("reading: "), std::string::npos) << shown.substr(0, 300);
  EXPECT_NE(shown.find("%"), std::string::npos);
  EXPECT_NE(shown.find("MB/s"), std::string::npos);
  // Carriage return followed by the escape sequence for erasing to the end of the line: the
  // progress is wiped before the summary is printed, so it does not remain on the screen.
  EXPECT_NE(shown.find("\r\033[K"), std::string::npos) << "the line is erased";
  EXPECT_NE(shown.find("nodes:              2"), std::string::npos);

  // The same input on a terminal with -q: neither progress nor summary may appear, not even the
  // erasing sequence, so the captured output is empty.
  std::string quiet = "cd " + clitest::shellQuote(dir.root().string()) + " && script -qfec " +
                      clitest::shellQuote(clitest::shellQuote(clitest::vemoraPath()) +
                                          " communities -q large.edges -o r.tsv") +
                      " /dev/null > quiet.out 2>&1 </dev/null";
  ASSERT_EQ(std::system(quiet.c_str()), 0);
  EXPECT_EQ(readFile(dir.path("quiet.out")), "");
}

TEST(Program, NamesXmlCannotCarryAreRefusedForGraphmlOnly) {
  TempDir dir;
  // GML can name a node with a control character (as a reference).
  writeFile(dir.path("g.gml"),
            "graph [ node [ id 1 label \"bell&#7;\" ] node [ id 2 ] edge [ source 1 target 2 ] ]");
  // The graph is read without trouble and fails only on writing, as XML 1.0 has no way to express
  // this character, not even by a reference. Hence status 1 for the output and not 2 for the
  // input.
  Outcome r = vemora(dir, {"communities", "g.gml", "-o", "out.graphml"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "vemora: out.graphml: node name 'bell\\x07' cannot be written to GraphML: it is not "
            "UTF-8 or holds a control character\n");
  EXPECT_EQ(dir.entries(), Names{"g.gml"});
  // The same graph goes out as GML without loss: the character is written as the reference it was
  // read from.
  Outcome gml = vemora(dir, {"communities", "g.gml", "-q", "-o", "out.gml"});
  EXPECT_EQ(gml.status, 0) << gml.err;
  EXPECT_NE(readFile(dir.path("out.gml")).find("label \"bell&#7;\""), std::string::npos);
}
