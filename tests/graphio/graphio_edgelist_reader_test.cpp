// The edge-list reader: what it accepts under each delimiter and header
// rule, with which notes, in which order it creates nodes and edges, that
// input split anywhere reads the same, and how it refuses bad lines
// (message, line number).
#include "graphio/Errors.h"
#include "graphio/Hint.h"
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

namespace {

using clitest::edgeList;
using clitest::edgeNames;
using clitest::nodeNames;
using vmr::graphio::Delimiter;
using vmr::graphio::HeaderLine;
using vmr::graphio::hint;
using vmr::graphio::InputError;
using vmr::graphio::ReadOptions;
using vmr::graphio::Setting;
using Names = std::vector<std::string>;

// Sets the three options that the cases vary and leaves the others at their defaults. weights
// comes last, so a caller that wants it has to name the header rule as well.
ReadOptions with(Delimiter d, HeaderLine h = HeaderLine::Auto, bool weights = false) {
  ReadOptions o;
  o.delimiter = d;
  o.header = h;
  o.weights = weights;
  return o;
}
// The plain defaults: delimiter and header are then worked out from the text. A const object
// without an initialiser compiles only while ReadOptions itself gives its members their values.
const ReadOptions automatic;
// Delimiter and header are still worked out from the text. What changes is the third column, which
// is now read as a weight or refused, where it would otherwise be ignored with a note.
const ReadOptions weighted = with(Delimiter::Auto, HeaderLine::Auto, true);
// Changes only the rule for lines that begin with '#' or '%'; delimiter and header keep their
// defaults.
ReadOptions comments(vmr::graphio::CommentLines c) {
  ReadOptions o;
  o.comments = c;
  return o;
}

// One accepted text and what the reader must make of it. The cases fill the fields by position, so
// a field put in the middle would shift the values after it; a new one belongs at the end, with a
// default.
struct GoodEdgeList {
  const char *label;
  std::string text;
  ReadOptions options;
  // In the order of creation, which is the order in which the names first appear, source before
  // target: the lines "b a" and "a c" give b, a, c.
  Names nodes;
  // In the order of the lines, as source-target. Repeated lines and loops are kept: SnapTabs
  // expects b-a twice, and d-d.
  Names edges;
  std::string delimiter; // what the reader says it used
  // True also when the first line is a header over an index column of row numbers, in which case
  // the first column is dropped with it.
  bool header;
  // Each note, in order, holds the text given (file and line included).
  Names notes;
  // One value for each edge, in edge order. It is compared only when the options ask for weights,
  // so the other cases leave it out.
  std::vector<double> weights = {};
};

// GoogleTest finds this overload by the type's namespace and shows the label for a failed case.
// Without it the struct would be printed as raw bytes.
void PrintTo(const GoodEdgeList &c, std::ostream *out) {
  *out << c.label;
}

class EdgeListReads : public ::testing::TestWithParam<GoodEdgeList> {};

// Runs one case. The graph is compared in full, the notes in number and order but each only by a
// fragment, so that a case can quote just the part that matters to it.
TEST_P(EdgeListReads, TheGraphTheToolMeant) {
  const GoodEdgeList &c = GetParam();
  std::vector<std::string> notes;
  auto g = edgeList(c.text, &notes, c.options);
  EXPECT_EQ(nodeNames(g), c.nodes);
  EXPECT_EQ(edgeNames(g), c.edges);
  EXPECT_EQ(g.delimiter, c.delimiter);
  EXPECT_EQ(g.headerLine, c.header);
  // A plain edge list says nothing about direction, so these cases all expect an undirected graph,
  // even under a header such as "source,target".
  EXPECT_FALSE(g.directed);
  // This has to stop the test on a mismatch: the loop below indexes the expected notes by the
  // number of actual ones and would run past their end if the reader gave more.
  ASSERT_EQ(notes.size(), c.notes.size()) << ::testing::PrintToString(notes);
  for (std::size_t i = 0; i < notes.size(); ++i)
    EXPECT_NE(notes[i].find(c.notes[i]), std::string::npos) << notes[i];
  // The weight map exists exactly when it was asked for. A file with numbers in its third column
  // but no request for weights must leave it null.
  ASSERT_EQ(g.weights != nullptr, c.options.weights);
  if (g.weights) {
    std::vector<double> weights;
    // Taken in the graph's own edge order, the one the expected list follows, so a weight attached
    // to the wrong edge shows up as a difference.
    for (vmr::edge e : g.graph->edges())
      weights.push_back(g.weights->getEdgeValue(e));
    // Compared exactly, without a tolerance. That works for values such as 1.5 and 0.25, which
    // binary floating point holds exactly, and -0 compares equal to the expected 0.0.
    EXPECT_EQ(weights, c.weights);
    EXPECT_EQ(g.weights->getName(), "weight");
  }
}

const std::string ignoredColumns =
    "g.edges:1: note: columns after the second are ignored (here and on later lines)";
// Has a file but no line number, because it concerns the whole input and must also fit a file
// without a single line.
const std::string noEdges = "g.edges: note: no edges were found";

// The header cases come in pairs. "left right" over two lines of numbers is a header, but "alice
// bob" over one such line stays an edge, with a note. "person,friend" is a header because neither
// word returns while the names below it do; "from_id,to_id" is an edge because from_id returns on
// the next line. For weights, 1e-400 underflows to 0 and is accepted, and "1,5" reads as 1.5 in a
// file separated by semicolons, whereas a file separated by tabs refuses "0,5".
INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeListReads,
    ::testing::Values(
        // SNAP: byte-order mark, both comment styles, blank lines, tabs, CRLF,
        // no final line end.
        GoodEdgeList{"SnapTabs",
                     "\xEF\xBB\xBF# SNAP header\r\n% another comment style\n   # indented\n\n"
                     "b\ta\r\na\tc\nc\td\nd\td\nb\ta",
                     automatic,
                     {"b", "a", "c", "d"},
                     {"b-a", "a-c", "c-d", "d-d", "b-a"},
                     "tab",
                     false,
                     {}},
        GoodEdgeList{"RunsOfBlanks",
                     "b  a\n \f c \v d  \n",
                     automatic,
                     {"b", "a", "c", "d"},
                     {"b-a", "c-d"},
                     "space",
                     false,
                     {}},
        // Lone CRs end lines too, mixed with the other line ends.
        GoodEdgeList{"CrOnlyLineEnds",
                     "a b\rb c\r\rc a\r\nd a\n",
                     automatic,
                     {"a", "b", "c", "d"},
                     {"a-b", "b-c", "c-a", "d-a"},
                     "space",
                     false,
                     {}},
        // networkx write_edgelist(G, f, delimiter="\t"): names with spaces,
        // the attribute dictionary in the third column.
        GoodEdgeList{"TabsKeepSpacesInNames",
                     "Smith J\tDoe K\t{}\nDoe K\t Roe, L \t{'weight': 2}\n",
                     automatic,
                     {"Smith J", "Doe K", "Roe, L"},
                     {"Smith J-Doe K", "Doe K-Roe, L"},
                     "tab",
                     false,
                     {ignoredColumns}},
        // RFC 4180 as our CSV writer and pandas write it.
        GoodEdgeList{"CsvQuotedNames",
                     "\"Smith, J\",\"Doe, K\"\n\"Doe, K\", \"say \"\"hi\"\"\" \nx,\"\"\"\"\n",
                     automatic,
                     {"Smith, J", "Doe, K", "say \"hi\"", "x", "\""},
                     {"Smith, J-Doe, K", "Doe, K-say \"hi\"", "x-\""},
                     "comma",
                     false,
                     {}},
        GoodEdgeList{"CsvBlanksAroundFields",
                     "a , b\n c,d \n",
                     automatic,
                     {"a", "b", "c", "d"},
                     {"a-b", "c-d"},
                     "comma",
                     false,
                     {"too few lines follow to tell whether it is a header (" +
                      hint(Setting::Header) + " skips it)"}},
        GoodEdgeList{"CsvNamesWithBlanksGetANote",
                     "John Smith,Jane Doe\nJane Doe,Al\n",
                     automatic,
                     {"John Smith", "Jane Doe", "Al"},
                     {"John Smith-Jane Doe", "Jane Doe-Al"},
                     "comma",
                     false,
                     {"g.edges:1: note: fields are separated by commas, and the blanks in names "
                      "such as 'John Smith' are kept"}},
        // networkx's attribute dictionaries hold commas: still blanks.
        GoodEdgeList{"NetworkxAttributesStayBlankSeparated",
                     "a b {'weight': 1.0, 'color': 'red'}\nb c {'weight': 2.0, 'color': 'blue'}\n",
                     automatic,
                     {"a", "b", "c"},
                     {"a-b", "b-c"},
                     "space",
                     false,
                     {ignoredColumns}},
        GoodEdgeList{"BlanksWithCommasInNamesGetANote",
                     "a,1 b\nb c\n",
                     automatic,
                     {"a,1", "b", "c"},
                     {"a,1-b", "b-c"},
                     "space",
                     false,
                     {"g.edges:1: note: fields are separated by blanks, and the commas in names "
                      "such as 'a,1' are kept"}},
        GoodEdgeList{"SomeLinesWithTabs",
                     "a b\nb\tc\n",
                     automatic,
                     {"a", "b", "c"},
                     {"a-b", "b-c"},
                     "space",
                     false,
                     {"g.edges:1: note: this line holds no tab while others do"}},
        // Headers as pandas, vemora and Gephi write them.
        GoodEdgeList{"PandasCsvHeader",
                     "source,target\n1,2\n2,3\n",
                     automatic,
                     {"1", "2", "3"},
                     {"1-2", "2-3"},
                     "comma",
                     true,
                     {"g.edges:1: note: the first line 'source,target' is taken as a header"}},
        GoodEdgeList{"OwnTsvResultAfterComments",
                     "# read back\nnode\tcommunity\na\t0\nb\t1\n",
                     automatic,
                     {"a", "0", "b", "1"},
                     {"a-0", "b-1"},
                     "tab",
                     true,
                     {"g.edges:2: note: the first line 'node\\x09community' is taken as a header"}},
        GoodEdgeList{
            "GephiCsvHeader",
            "Source,Target,Type,Id,Label,Weight\n1,2,Undirected,0,,1.0\n",
            automatic,
            {"1", "2"},
            {"1-2"},
            "comma",
            true,
            {"taken as a header", "g.edges:2: note: columns after the second are ignored"}},
        GoodEdgeList{"WeightColumnHeader",
                     "a b weight\nx y 1\n",
                     weighted,
                     {"x", "y"},
                     {"x-y"},
                     "space",
                     true,
                     {"taken as a header"},
                     {1.0}},
        GoodEdgeList{"HeaderOverNumbers",
                     "left right\n1 2\n3 4\n",
                     automatic,
                     {"1", "2", "3", "4"},
                     {"1-2", "3-4"},
                     "space",
                     true,
                     {"g.edges:1: note: the first line 'left right' is taken as a header"}},
        // A file without a header never loses its first edge.
        GoodEdgeList{"OneNumericLineKeepsTheFirstEdge",
                     "alice bob\n1 2\n",
                     automatic,
                     {"alice", "bob", "1", "2"},
                     {"alice-bob", "1-2"},
                     "space",
                     false,
                     {"g.edges:1: note: the first line 'alice bob' is read as an edge"}},
        GoodEdgeList{"WordsAreEdges",
                     "alice bob\ncarol dave\nbob carol\n",
                     automatic,
                     {"alice", "bob", "carol", "dave"},
                     {"alice-bob", "carol-dave", "bob-carol"},
                     "space",
                     false,
                     {}},
        // The options decide outright.
        GoodEdgeList{"HeaderOption",
                     "x y\n1 2\n",
                     with(Delimiter::Auto, HeaderLine::Present),
                     {"1", "2"},
                     {"1-2"},
                     "space",
                     true,
                     {}},
        GoodEdgeList{"NoHeaderOption",
                     "source,target\n1,2\n",
                     with(Delimiter::Auto, HeaderLine::Absent),
                     {"source", "target", "1", "2"},
                     {"source-target", "1-2"},
                     "comma",
                     false,
                     {}},
        GoodEdgeList{"SpaceOption",
                     "a,b c\n\"d\" e\n",
                     with(Delimiter::Space),
                     {"a,b", "c", "\"d\"", "e"},
                     {"a,b-c", "\"d\"-e"},
                     "space",
                     false,
                     {}},
        GoodEdgeList{"CommaOption",
                     "a b,c\n",
                     with(Delimiter::Comma),
                     {"a b", "c"},
                     {"a b-c"},
                     "comma",
                     false,
                     {"too few lines follow to tell whether it is a header (" +
                      hint(Setting::Header) + " skips it)"}},
        GoodEdgeList{"TabOption",
                     "a b\tc d\n",
                     with(Delimiter::Tab),
                     {"a b", "c d"},
                     {"a b-c d"},
                     "tab",
                     false,
                     {"too few lines follow to tell whether it is a header (" +
                      hint(Setting::Header) + " skips it)"}},
        // Lines that begin with '#' or '%': comments, or names that begin so.
        GoodEdgeList{"HashtagsInPandasCsv",
                     "source,target,weight\n#python,#rstats,2.0\n#rstats,%cpp,1.0\n",
                     weighted,
                     {"#python", "#rstats", "%cpp"},
                     {"#python-#rstats", "#rstats-%cpp"},
                     "comma",
                     true,
                     {"g.edges:1: note: the first line 'source,target,weight' is taken as a header",
                      "g.edges:2: note: 2 lines that begin with '#' or '%' are read as edges (the "
                      "first here), as CSV and TSV hold no comments once the columns are known (" +
                          hint(Setting::Comments, "all") + " skips such lines as comments)"},
                     {2.0, 1.0}},
        GoodEdgeList{"NetworkxHashtags",
                     "#python #rstats {'weight': 2.0}\nalice #python {'weight': 1.0}\n"
                     "#rstats #cpp {}\n# a comment\n",
                     automatic,
                     {"#python", "#rstats", "alice", "#cpp"},
                     {"#python-#rstats", "alice-#python", "#rstats-#cpp"},
                     "space",
                     false,
                     {"g.edges:1: note: columns after the second are ignored",
                      "g.edges:1: note: 2 lines that begin with '#' or '%' are read as edges (the "
                      "first here), as it splits into fields like the edge lines"}},
        GoodEdgeList{"OnlyHashtagsWithTabs",
                     "#a\t#b\n#b\t#c\n",
                     automatic,
                     {"#a", "#b", "#c"},
                     {"#a-#b", "#b-#c"},
                     "tab",
                     false,
                     {"g.edges:1: note: 2 lines that begin with '#' or '%' are read as edges"}},
        GoodEdgeList{"MarkedProseIsACommentWithANote",
                     "#Nodes: 3 Edges: 2\n1 2\n2 3\n#5 6\n",
                     automatic,
                     {"1", "2", "3", "#5", "6"},
                     {"1-2", "2-3", "#5-6"},
                     "space",
                     false,
                     {"g.edges:1: note: 1 line that begins with '#' or '%' is skipped as a comment "
                      "though it splits into fields (the first here; " +
                          hint(Setting::Comments, "none") + " reads such lines as edges)",
                      "g.edges:4: note: 1 line that begins with '#' or '%' is read as an edge"}},
        GoodEdgeList{"CommentsAllSkipsMarkedLines",
                     "1 2\n#5 6\n",
                     comments(vmr::graphio::CommentLines::All),
                     {"1", "2"},
                     {"1-2"},
                     "space",
                     false,
                     {}},
        GoodEdgeList{"CommentsNoneReadsMarkedLines",
                     "# x\na b\n",
                     comments(vmr::graphio::CommentLines::None),
                     {"#", "x", "a", "b"},
                     {"#-x", "a-b"},
                     "space",
                     false,
                     {}},
        // Before the first data line a CSV or TSV file may hold comments; a
        // line that cannot be an edge stays one later on.
        GoodEdgeList{"TsvCommentsAroundData",
                     "# made by hand\na\tb\n# one field\nb\tc\n",
                     automatic,
                     {"a", "b", "c"},
                     {"a-b", "b-c"},
                     "tab",
                     false,
                     {}},
        // The same before no data line at all: a file of such comments has no
        // edges (such a line was read as an edge when no data line followed).
        GoodEdgeList{"CsvCommentBeforeData",
                     "# a,b\nc,d\n",
                     with(Delimiter::Comma),
                     {"c", "d"},
                     {"c-d"},
                     "comma",
                     false,
                     {"too few lines follow to tell whether it is a header"}},
        GoodEdgeList{"CsvCommentsWithoutData",
                     "# a,b\n\n# a,--\n",
                     with(Delimiter::Comma),
                     {},
                     {},
                     "comma",
                     false,
                     {noEdges}},
        GoodEdgeList{"TsvCommentWithoutData",
                     "% a\tb",
                     with(Delimiter::Tab),
                     {},
                     {},
                     "tab",
                     false,
                     {noEdges}},
        // pandas' to_csv() with its index column.
        GoodEdgeList{"PandasIndexColumn",
                     ",source,target,weight\n0,a,b,1.5\n1,b,#c,2.0\n2,#c,a,0.5\n",
                     weighted,
                     {"a", "b", "#c"},
                     {"a-b", "b-#c", "#c-a"},
                     "comma",
                     true,
                     {"g.edges:1: note: the first line ',source,target,weight' is a header over "
                      "an index column of row numbers (as pandas' to_csv writes it): the header "
                      "and the first column are dropped"},
                     {1.5, 2.0, 0.5}},
        GoodEdgeList{"PandasIndexMarkedRowWithoutNames",
                     ",s,t\n0,a,b\n#x,\n1,b,c\n",
                     automatic,
                     {"a", "b", "c"},
                     {"a-b", "b-c"},
                     "comma",
                     true,
                     {"is a header over an index column"}},
        GoodEdgeList{"PandasIndexColumnTsv",
                     "\tu\tv\n0\ta b\tc\n1\tc\td\n",
                     automatic,
                     {"a b", "c", "d"},
                     {"a b-c", "c-d"},
                     "tab",
                     true,
                     {"is a header over an index column"}},
        // Headers told by the file: names that appear nowhere else over
        // names that repeat, or a word over numbers.
        GoodEdgeList{"HeaderOfWordsOverJoinedNames",
                     "person,friend\nalice,bob\nbob,carol\ncarol,alice\n",
                     automatic,
                     {"alice", "bob", "carol"},
                     {"alice-bob", "bob-carol", "carol-alice"},
                     "comma",
                     true,
                     {"the first line 'person,friend' is taken as a header"}},
        GoodEdgeList{"TsvHeaderOverJoinedNames",
                     "u\tv\nx\ty\ny\tz\n",
                     automatic,
                     {"x", "y", "z"},
                     {"x-y", "y-z"},
                     "tab",
                     true,
                     {"the first line 'u\\x09v' is taken as a header"}},
        GoodEdgeList{"StringScoreHeader",
                     "protein1 protein2 combined_score\n9606.A 9606.B 800\n9606.B 9606.C 500\n",
                     automatic,
                     {"9606.A", "9606.B", "9606.C"},
                     {"9606.A-9606.B", "9606.B-9606.C"},
                     "space",
                     true,
                     {"taken as a header", "the third column holds numbers"}},
        GoodEdgeList{"AMatchingKeepsItsFirstEdge",
                     "a b\nc d\ne f\n",
                     automatic,
                     {"a", "b", "c", "d", "e", "f"},
                     {"a-b", "c-d", "e-f"},
                     "space",
                     false,
                     {}},
        GoodEdgeList{"FirstNameRepeatedIsAnEdge",
                     "from_id,to_id\nfrom_id,1\n1,2\n",
                     automatic,
                     {"from_id", "to_id", "1", "2"},
                     {"from_id-to_id", "from_id-1", "1-2"},
                     "comma",
                     false,
                     {}},
        // Semicolons, as spreadsheets write CSV with decimal commas, and as
        // networkx writes write_edgelist(delimiter=";").
        GoodEdgeList{"SpreadsheetSemicolons",
                     "source;target;weight\n\"Smith; J\";Doe, K;1,5\nDoe, K;x;2\n",
                     weighted,
                     {"Smith; J", "Doe, K", "x"},
                     {"Smith; J-Doe, K", "Doe, K-x"},
                     "semicolon",
                     true,
                     {"taken as a header",
                      "fields are separated by semicolons, and the blanks in names such as 'Doe, "
                      "K' are kept"},
                     {1.5, 2.0}},
        GoodEdgeList{"QuotedSemicolonsInCommaCsv",
                     "\"a\",\"b;c\"\n\"d\",\"e;f\"\n",
                     automatic,
                     {"a", "b;c", "d", "e;f"},
                     {"a-b;c", "d-e;f"},
                     "comma",
                     false,
                     {"too few lines follow"}},
        GoodEdgeList{"NetworkxSemicolons",
                     "a;b;{'weight': 1, 'c': 'x'}\nb;c;{}\n",
                     automatic,
                     {"a", "b", "c"},
                     {"a-b", "b-c"},
                     "semicolon",
                     false,
                     {ignoredColumns}},
        // Weights.
        GoodEdgeList{
            "WeightsIgnoredWithANote",
            "a b 1.5\nb c 2\n",
            automatic,
            {"a", "b", "c"},
            {"a-b", "b-c"},
            "space",
            false,
            {"g.edges:1: note: the third column holds numbers (weights?), ignored without " +
             hint(Setting::Weights) + " (here and on later lines)"}},
        GoodEdgeList{"WeightsRead",
                     "a b 1.5\nb c +2e0\nc a 0\na a -0\nb b .25\nc c 1e-400\n",
                     weighted,
                     {"a", "b", "c"},
                     {"a-b", "b-c", "c-a", "a-a", "b-b", "c-c"},
                     "space",
                     false,
                     {},
                     {1.5, 2.0, 0.0, 0.0, 0.25, 0.0}},
        GoodEdgeList{"EdgesWithoutAWeightWeighOne",
                     "a b 2\nb c\nc a\n",
                     weighted,
                     {"a", "b", "c"},
                     {"a-b", "b-c", "c-a"},
                     "space",
                     false,
                     {"g.edges:2: note: edges without a weight (third column) weigh 1 (here and "
                      "on later lines)"},
                     {2.0, 1.0, 1.0}},
        GoodEdgeList{"CsvWeightsAndMoreColumns",
                     "a,b,\"3.5\",x\nb,c,4,\n",
                     weighted,
                     {"a", "b", "c"},
                     {"a-b", "b-c"},
                     "comma",
                     false,
                     {"g.edges:1: note: columns after the third are ignored"},
                     {3.5, 4.0}},
        // Nothing to read: a graph without edges, and a note.
        GoodEdgeList{"Empty", "", automatic, {}, {}, "space", false, {noEdges}},
        GoodEdgeList{
            "OnlyAByteOrderMark", "\xEF\xBB\xBF", automatic, {}, {}, "space", false, {noEdges}},
        GoodEdgeList{
            "OnlyComments", "# only\n\n% comments\n", weighted, {}, {}, "space", false, {noEdges}},
        // A line alone is an edge: nothing in the file says it names columns.
        GoodEdgeList{"OnlyOneLine",
                     "source\ttarget\n",
                     automatic,
                     {"source", "target"},
                     {"source-target"},
                     "tab",
                     false,
                     {"is read as an edge: too few lines follow"}}),
    [](const ::testing::TestParamInfo<GoodEdgeList> &info) {
      // The label becomes the last part of the test's name. GoogleTest takes only letters, digits
      // and underscores there and wants each name once, so two cases must not share a label.
      return std::string(info.param.label);
    });

// The first two names are the largest 32-bit unsigned value and 2^64, which is one more than 64
// bits can hold. Read as numbers they would overflow or ask for a gigantic graph.
TEST(EdgeListReader, TokensAreNamesNotNumbers) {
  // Huge or odd numbers must not be taken as ids or sizes.
  auto g = edgeList("4294967295 18446744073709551616\n-1 007\n7 1e9\n");
  // "007" and "7" have the same value but are two nodes, because names are compared as text. For
  // the same reason "-1" and "1e9" keep their spelling.
  EXPECT_EQ(nodeNames(g), (Names{"4294967295", "18446744073709551616", "-1", "007", "7", "1e9"}));
  // Six names, six nodes: the value of a name has no influence on the size of the graph.
  EXPECT_EQ(g.graph->numberOfNodes(), 6u);
}

// Feeds each text in three pieces, cut at many pairs of places, and wants the same graph each
// time. The parser therefore has to carry an unfinished byte-order mark, line end, name or quoted
// field over from one feed to the next.
TEST(EdgeListReader, InputSplitAnywhereReadsTheSame) {
  // Between them the two texts hold a byte-order mark, CR LF, lone and doubled CRs, a comment, a
  // header, quoted fields and a last line without an end. The mark is a literal of its own because
  // a hex escape takes in all hex digits that follow: joined to "alpha", the 'a' would become part
  // of the last byte.
  for (std::string text : {"\xEF\xBB\xBF"
                           "alpha beta\r\n# c\nbeta gamma\r\rgamma alpha x\ndelta alpha",
                           "source,target\r\n\"a, b\",c\rc,\"d\"\"\"\r\n"}) {
    // The reference that the split readings are compared with. Its own correctness is not tested
    // here but by the cases above.
    auto whole = edgeList(text);
    // cut1 visits each position, both ends included, and cut2 goes on from there in steps of 3.
    // The first, middle or last piece may thus be empty, and feeding no bytes must change nothing.
    for (std::size_t cut1 = 0; cut1 <= text.size(); ++cut1)
      for (std::size_t cut2 = cut1; cut2 <= text.size(); cut2 += 3) {
        // No receiver for notes is passed, so this test compares the graph and the header decision
        // but not the notes.
        vmr::graphio::EdgeListParser p("g.edges", nullptr);
        // The three feeds cover [0, cut1), [cut1, cut2) and [cut2, end), so each byte is given
        // once and in order.
        p.feed(text.data(), cut1);
        p.feed(text.data() + cut1, cut2 - cut1);
        p.feed(text.data() + cut2, text.size() - cut2);
        // The first text ends without a line end, so its last edge, delta-alpha, is complete only
        // once finish() says that nothing more will come.
        auto g = p.finish();
        // Stops at the first cut that differs and prints it. Otherwise a single fault could be
        // reported for hundreds of pairs of cuts.
        ASSERT_EQ(nodeNames(g), nodeNames(whole)) << cut1 << " " << cut2;
        ASSERT_EQ(edgeNames(g), edgeNames(whole)) << cut1 << " " << cut2;
        ASSERT_EQ(g.headerLine, whole.headerLine) << cut1 << " " << cut2;
      }
  }
}

// One refused text with the line and message of its error. The options come last and have a
// default, so only cases that need weights or a fixed delimiter name them.
struct BadEdgeList {
  const char *label;
  std::string text;
  std::size_t line;
  // The whole text of what(), which holds neither file nor line; the error carries those
  // separately.
  std::string message;
  ReadOptions options = {};
};

// Matters more here than for the accepted cases: some of these texts are megabytes long, and a
// failure should print the label alone.
void PrintTo(const BadEdgeList &c, std::ostream *out) {
  *out << c.label;
}

class EdgeListRefuses : public ::testing::TestWithParam<BadEdgeList> {};

// Only an InputError is caught. Any other exception leaves the test body and fails the case, so a
// refusal by the wrong type does not pass.
TEST_P(EdgeListRefuses, WithTheLineAndTheReason) {
  const BadEdgeList &c = GetParam();
  try {
    // The graph is discarded. If the call returns, the bad text was accepted, and the next
    // statement fails the test.
    edgeList(c.text, nullptr, c.options);
    FAIL() << "accepted";
  } catch (const InputError &e) {
    EXPECT_EQ(e.file(), "g.edges");
    EXPECT_EQ(e.line(), c.line);
    // Compared in full, so rewording a message in the reader means changing it here too.
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

// Stands alone when fields are separated by blanks. For commas and tabs the reader adds how it
// split the line, since a wrong delimiter is then a likely cause of the single name.
const std::string oneName = "only one node name on the line; an edge needs a source and a target";
// The message for a NUL among the first lines. One found later gets the shorter message of the
// tokeniser, which NulInNameAfterTheSample expects.
const std::string binaryData =
    "the line holds a NUL byte: this is binary data, not a text file (an "
    "edge list is text in UTF-8 or another ASCII-based encoding)";
// The addition to the one-name message for comma files. The hint is built by hint() and not
// written out, so these tests follow its wording.
const std::string commasSetHow =
    " (fields are read as separated by commas; " + hint(Setting::Delimiter) + " sets how)";

// Several cases sit just past a bound: a name of 65537 bytes against 65536, a line of 5 MiB
// against 4194304 bytes (4 MiB). That line is mostly blanks around two short names, so it is the
// line's length that counts. 1e400 overflows to infinity and is refused. Two bytes of a byte-order
// mark are no mark, so they are read as a lonely name. Texts with a NUL give their length, 10 for
// "a b", "c\0d e" with their line ends, as a bare literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeListRefuses,
    ::testing::Values(
        BadEdgeList{"OneToken", "a b\n\nlonely\n", 3, oneName},
        BadEdgeList{"OneTokenAmongBlanks", "a b\n \t x \n", 2, oneName},
        BadEdgeList{"TruncatedByteOrderMark", "\xEF\xBB", 1, oneName},
        // A row of pandas' index form that holds the row number alone.
        BadEdgeList{"IndexWithoutNames", ",s,t\n0,a,b\n1,\n", 3, oneName + commasSetHow},
        BadEdgeList{"IndexThenBlanks", ",s,t\n0,a,b\n1,  \n", 3, oneName + commasSetHow},
        BadEdgeList{"NoTabOnATabLine", "a\tb\na b\n", 2,
                    oneName + " (fields are read as separated by tabs; " +
                        hint(Setting::Delimiter) + " sets how)",
                    with(Delimiter::Tab)},
        BadEdgeList{"TwoTabsInARow", "a\tb\nc\t\td\n", 2,
                    "column 2 is empty; an edge needs two node names (two tabs in a row? " +
                        hint(Setting::Delimiter, "space") +
                        " takes a run of blanks as one separator)"},
        BadEdgeList{"EmptyCsvName", "a,b\n,c\n", 2,
                    "column 1 is empty; an edge needs two node names"},
        BadEdgeList{"QuoteNotClosed", "a,b\nc,\"d\ne,f\n", 2,
                    "column 2: a quoted field is not closed on its line (an edge list holds no "
                    "line break inside a name)"},
        BadEdgeList{"TextAfterQuote", "a,b\n\"c\"x,d\n", 2,
                    "column 1: text after a closing quote (a quote inside a quoted field is "
                    "written twice)"},
        // A NUL byte among the first lines: binary data, said before any other
        // guess from its bytes (random bytes hold DOT's tokens too).
        BadEdgeList{"NulInName", std::string("a b\nc\0d e\n", 10), 2, binaryData},
        BadEdgeList{"NulInQuotedName", std::string("a,b\n\"c\0\",e\n", 11), 2, binaryData},
        BadEdgeList{"NulBeforeDotTokens", std::string("a\0b\n{ -> }\n", 11), 1, binaryData},
        BadEdgeList{"NulInAComment", std::string("# \0\na b\n", 8), 1, binaryData},
        // Beyond them, a name holding one is refused as the tokeniser finds it.
        BadEdgeList{"NulInNameAfterTheSample",
                    [] {
                      std::string text;
                      for (int i = 0; i < 1000; ++i)
                        text += "x y\n";
                      // The length 6 counts the NUL and the line end. Without it the string would
                      // stop after 'c', and the line would be refused for having one name.
                      return text + std::string("c\0d e\n", 6);
                    }(),
                    1001, "NUL byte in a node name (is this a binary file?)"},
        BadEdgeList{"NameTooLong", "a " + std::string(65537, 'n') + "\n", 1,
                    "node name is longer than 65536 bytes"},
        BadEdgeList{"TenMegabyteSingleLine", "a b\n" + std::string(10u << 20, 'x'), 2,
                    "line is longer than 4194304 bytes"},
        BadEdgeList{"LongLineWithLineEnd", "a " + std::string(5u << 20, ' ') + "b\n", 1,
                    "line is longer than 4194304 bytes"},
        BadEdgeList{"NegativeWeight", "a b -1\n", 1, "weight '-1' is not a finite number >= 0",
                    weighted},
        BadEdgeList{"NanWeight", "a b 1\na b nan\n", 2, "weight 'nan' is not a finite number >= 0",
                    weighted},
        BadEdgeList{"InfiniteWeight", "a b inf\n", 1, "weight 'inf' is not a finite number >= 0",
                    weighted},
        BadEdgeList{"HugeWeight", "a b 1e400\n", 1, "weight '1e400' is not a finite number >= 0",
                    weighted},
        BadEdgeList{"WordWeight", "a,b,heavy\n", 1, "weight 'heavy' is not a finite number >= 0",
                    weighted},
        BadEdgeList{"CommaDecimalWeight", "a\tb\t0,5\n", 1,
                    "weight '0,5' is not a finite number >= 0", weighted},
        // Content over extension: other formats are named.
        BadEdgeList{"Gml", "# written by networkx\ngraph [\n  node [ id 0 ]\n]\n", 2,
                    "this looks like GML, not an edge list; " + hint(Setting::InputFormat, "gml") +
                        " reads it"},
        BadEdgeList{"IgraphGml", "Creator \"igraph version 0.10.2\"\nVersion 1\ngraph\n[\n]\n", 1,
                    "this looks like GML, not an edge list; " + hint(Setting::InputFormat, "gml") +
                        " reads it"},
        BadEdgeList{"Xml", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<graphml>\n", 1,
                    "this looks like XML (GraphML?), not an edge list; " +
                        hint(Setting::InputFormat, "graphml") + " reads GraphML"},
        // Lines with DOT's or JSON's tokens are no edge list, whatever the form.
        BadEdgeList{"DotEdges", "# a DOT body\na -> b;\nb -> c;\n", 2,
                    "the line holds '->', which no edge list does: this looks like DOT (" +
                        hint(Setting::InputFormat, "dot") + " reads it)"},
        BadEdgeList{"DotAttributes", "a b\nb c [label=x]\n", 2,
                    "the line holds '[label=x]', which no edge list does: this looks like DOT (" +
                        hint(Setting::InputFormat, "dot") + " reads it)"},
        BadEdgeList{"Braces", "{ a -- b; }\n", 1,
                    "the line holds '{', which no edge list does: this looks like DOT or JSON (" +
                        hint(Setting::InputFormat, "dot") + " or " +
                        hint(Setting::InputFormat, "json") + " reads them)"}),
    [](const ::testing::TestParamInfo<BadEdgeList> &info) {
      // Names the case by its label, under the same limits as for the accepted cases: letters,
      // digits and underscores, and no label twice.
      return std::string(info.param.label);
    });

// Comments before the first data line that run past the dialect's sample (its
// 1000 lines, its 64 KiB with a CR LF pair cut at its end) stay comments in
// a CSV file, whose later marked lines are data: the sample is taken again
// after them. Fed whole and in pieces; a fault after them is on its line.
TEST(EdgeListReader, CommentsPastTheSampleStayComments) {
  // A run of comment lines to put before the data. lines is the number of lines in text, from
  // which the expected counts and line numbers below are worked out.
  struct Prefix {
    const char *label;
    std::string text;
    std::size_t lines;
  };
  std::vector<Prefix> prefixes;
  // Each line end gives two prefixes, one past the sample's bound on lines and one past its bound
  // on bytes, so four in all.
  for (const char *end : {"\n", "\r\n"}) {
    // The comma in each note matters: such a line would split into two fields and pass for an edge
    // if it were not kept as a comment. 1100 lines go 100 past the sample's bound.
    std::string many;
    for (int i = 0; i < 1100; ++i)
      many += "# note " + std::to_string(i) + ", with a comma" + end;
    prefixes.push_back({"1100 lines", many, 1100});
    // Lines of 100 bytes up to 64 KiB less 1 byte, so that the sample's last
    // byte is the CR of a CR LF pair.
    std::string wide;
    // Counts only the lines added by the loop; the two lines written after it are added when the
    // prefix is stored.
    std::size_t count = 0;
    const std::string line = "# " + std::string(96, 'x') + ", y";
    // A line with its end has at most 103 bytes, so the loop stops with at least 98 bytes to go.
    // The next statement relies on that: its unsigned subtraction would wrap round if less than 4
    // bytes were left.
    while (wide.size() + 200 < vmr::graphio::dialectSampleBytes) {
      wide += line + end;
      ++count;
    }
    // "# ," takes 3 bytes and the run of z fills up to one byte short of the sample's size. The
    // line end therefore starts on the sample's last byte: a LF fits in, while of a CR LF pair the
    // LF falls outside.
    wide += "# ," + std::string(vmr::graphio::dialectSampleBytes - 1 - wide.size() - 3, 'z') + end;
    // One more comment that lies wholly beyond the sample, so the comments do not simply end where
    // the sample does.
    wide += line + end;
    // The 2 stands for the filled-up line and the one after it.
    prefixes.push_back({"64 KiB", wide, count + 2});
  }
  for (const Prefix &prefix : prefixes) {
    // The byte before the last is a CR only when the lines end in CR LF, so the trace can tell the
    // two variants of a prefix apart.
    SCOPED_TRACE(std::string(prefix.label) +
                 (prefix.text[prefix.text.size() - 2] == '\r' ? " CRLF" : " LF"));
    // Checks the arithmetic above and not the reader: if the pair did not straddle the end of the
    // sample, the case would pass without testing the cut.
    if (std::string(prefix.label) == "64 KiB" && prefix.text[prefix.text.size() - 2] == '\r') {
      ASSERT_EQ(prefix.text.substr(vmr::graphio::dialectSampleBytes - 1, 2), "\r\n");
    }
    // Two plain edges and then a marked line. By then the columns are known, so "# d,a" is an edge
    // from "# d" to "a", although the same form was a comment before the data.
    const std::string text = prefix.text + "a,b\nb,c\n# d,a\n";
    // The whole text at once, pieces of 4093 bytes that end at shifting places within the lines,
    // and pieces of 64 KiB, the size of the sample, so that a feed can end between the CR and its
    // LF.
    for (std::size_t piece : {text.size(), std::size_t(4093), std::size_t(65536)}) {
      std::vector<std::string> notes;
      vmr::graphio::EdgeListParser p("g.edges", [&](const std::string &n) { notes.push_back(n); });
      // The last piece is cut to what is left, so no byte past the end of the text is fed.
      for (std::size_t at = 0; at < text.size(); at += piece)
        p.feed(text.data() + at, std::min(piece, text.size() - at));
      auto g = p.finish();
      // The mark and the blank after it belong to the name, so the node is called "# d".
      EXPECT_EQ(nodeNames(g), (Names{"a", "b", "c", "# d"}));
      EXPECT_EQ(edgeNames(g), (Names{"a-b", "b-c", "# d-a"}));
      EXPECT_EQ(g.delimiter, "comma");
      // Exactly the lines of the prefix: none lost or counted twice when the sample is taken
      // again, and the marked line after the data not among them.
      EXPECT_EQ(g.lines.comment, prefix.lines);
      EXPECT_EQ(g.lines.firstComment, 1u);
      // Catches a LF parted from its CR at the end of the sample or of a piece, which would
      // otherwise count as an empty line.
      EXPECT_EQ(g.lines.blank, 0u);
      EXPECT_EQ(g.lines.data, 3u);
      // The marked line after the data is read as data, with its note.
      ASSERT_EQ(notes.size(), 1u) << ::testing::PrintToString(notes);
      // After the prefix come "a,b" at lines + 1, "b,c" at lines + 2 and the marked line at lines
      // + 3, where the note has to point.
      EXPECT_NE(notes[0].find("g.edges:" + std::to_string(prefix.lines + 3) + ":"),
                std::string::npos)
          << notes[0];
    }
    try {
      // The open quote is on the second line after the prefix. An error there shows whether the
      // line count survived the comments that were passed over.
      edgeList(prefix.text + "a,b\nc,\"d\n");
      FAIL() << "accepted";
    } catch (const InputError &e) {
      EXPECT_EQ(e.line(), prefix.lines + 2);
    }
  }
}

// finish() is not called, so the refusal has to come from feed() itself. A parser that kept
// collecting an endless line until the end of the input would fail here.
TEST(EdgeListReader, ALongLineSplitAcrossFeedsIsRefusedAsSoonAsItPassesTheBound) {
  vmr::graphio::EdgeListParser p("g.edges", nullptr);
  // 1 MiB without a line end. Four blocks make exactly the 4194304 bytes allowed, so the fifth is
  // the first to pass the bound, well before the ten feeds are over.
  std::string block(1u << 20, 'y');
  try {
    for (int i = 0; i < 10; ++i)
      p.feed(block.data(), block.size()); // 10 MiB, no line end
    FAIL() << "accepted";
  } catch (const InputError &e) {
    // No line end was ever seen, so the fault is on the first line however many feeds it took to
    // reach it.
    EXPECT_EQ(e.line(), 1u);
    // what() gives a C string, so the contents are compared with the string form of the macro; the
    // plain one would compare pointers.
    EXPECT_STREQ(e.what(), "line is longer than 4194304 bytes");
  }
}

} // namespace
