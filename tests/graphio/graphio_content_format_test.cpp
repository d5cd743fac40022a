// The input format chosen from the --input-format value, the file name
// (without its compression suffix) and the first bytes of the content: the
// name's format unless the content plainly is another (then the exact
// message), the content's when the name says nothing, an edge list
// otherwise; archives refused whatever was asked.
#include "graphio/Errors.h"
#include "graphio/Hint.h"
#include "graphio/input/ContentFormat.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using vmr::graphio::chooseInputFormat;
using vmr::graphio::hint;
using vmr::graphio::InputError;
using vmr::graphio::InputFormat;
using vmr::graphio::inputFormatOfName;
using vmr::graphio::Setting;
using vmr::graphio::withoutCompressionSuffix;

// Stops right after the root start tag: choosing a format needs only the first bytes, never a
// whole document. The declaration on the first line means the root element must be found past it.
// The same text serves as agreeing content for g.graphml and g.xml and as contradicting content
// for g.gml, g.txt and g.gexf.
const std::string graphml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n";
// Also begins with an XML declaration, so only the root element tells it from the GraphML head.
// That matters for g.xml, a name taken to mean GraphML: with this content the row GexfInXml
// expects a refusal.
const std::string gexf = "<?xml version='1.0' encoding='utf-8'?>\n"
                         "<gexf xmlns=\"http://www.gexf.net/1.2draft\" version=\"1.2\">\n";
// As igraph writes GML: a creator line and a version before the graph.
const std::string igraphGml =
    "Creator \"igraph version 0.10.2 Mon Jan  1 2024\"\nVersion 1\ngraph\n[\n";
// In g.txt this head is refused as Pajek, while the row StarName keeps "*star b" an edge list: a
// leading star alone must not be enough to recognise the format.
const std::string pajek = "*Vertices 3\n1 \"a\"\n2 \"b\"\n3 \"c\"\n*Edges\n1 2\n";

// One row of the table behind ContentFormat. Either format is set and error is empty, or format is
// empty and error holds the refusal; chosen() and refused() build rows that keep to this, and the
// test takes the presence of format as the expected outcome.
struct Case {
  // Becomes the last part of the test's name, so it must be unique among the rows and made of
  // letters and digits; GoogleTest rejects duplicate or otherwise invalid parameter names.
  std::string label;
  std::string named; // the --input-format value
  // Judged as text only: the test creates no such file and passes the content separately in head.
  // "-" is standard input, a name that says nothing about the format.
  std::string path;
  // May hold NUL bytes, as the Zip and Tar rows do. Such rows must build the string with an
  // explicit length or count, since construction from a plain literal would stop at the first NUL.
  std::string head;
  std::optional<InputFormat> format; // chosen, or
  std::string error;                 // the whole message, file "F"
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it, a failing row would be shown as a dump of the object's bytes rather than by its
// label.
void PrintTo(const Case &c, std::ostream *out) {
  *out << c.label;
}

// Builds a row that expects a format. The first four parameters are all strings, so swapping two
// of them still compiles; note that named comes second here but last in refused().
Case chosen(std::string label, std::string named, std::string path, std::string head,
            InputFormat format) {
  // The empty error also serves the failure case: if the row is refused after all, comparing the
  // message with "" fails and prints the unexpected message.
  return Case{std::move(label), std::move(named), std::move(path), std::move(head), format, ""};
}

// Builds a row that expects a refusal with exactly this message. The option value comes last so
// that it can default to none; only the Zip row gives one, to show that an archive is refused even
// when a format is asked for.
Case refused(std::string label, std::string path, std::string head, std::string error,
             std::string named = "") {
  return Case{std::move(label), std::move(named), std::move(path),
              std::move(head),  std::nullopt,     std::move(error)};
}

// Joins the two halves of a message and, despite its name, follows any format the file name
// implies: "not GML" + this + "use ..." as well as "not an edge list" + this. It brings its own
// leading space and closing "; ", so neither neighbour may add them.
const std::string notEdgeList = " as the file name says; ";

// Rows are independent tests, so their order carries no meaning. Where two formats share an
// extension, content settles it without a refusal: MultilineInAdjlist expects the multiline format
// for g.adjlist, because "a 1" announces one neighbour line, "b {}" is that line, and "b 0"
// announces none.
std::vector<Case> cases() {
  // The METIS rows turn on whether the body bears out the header. In MetisSeenWhole, "3 2"
  // promises 3 vertices and 2 edges; the lines "2", "1 3" and "2" give 4 entries, each edge seen
  // from both ends. NumberedEdgeListIsNoMetis has the same header but 6 entries, and its first
  // line would make vertex 1 its own neighbour. In OneSidedIsNoMetis vertex 1 lists 2 while the
  // line of vertex 2 is empty.
  return {
      // The name decides when the content agrees or shows nothing plain.
      chosen("GmlByName", "", "g.gml", "graph [\n", InputFormat::Gml),
      chosen("IgraphGmlByName", "", "g.gml", igraphGml, InputFormat::Gml),
      chosen("GraphmlByName", "", "g.graphml", graphml, InputFormat::Graphml),
      chosen("XmlByName", "", "g.xml", graphml, InputFormat::Graphml),
      chosen("EdgeListByName", "", "g.txt", "1 2\n2 3\n", InputFormat::EdgeList),
      chosen("CsvByName", "", "g.csv", "source,target\na,b\n", InputFormat::EdgeList),
      chosen("BrokenGmlLeftToItsReader", "", "g.gml", "node [ id 1 ]", InputFormat::Gml),
      chosen("TextInGraphmlLeftToItsReader", "", "g.graphml", "a b\n", InputFormat::Graphml),
      chosen("OtherXmlInGraphmlLeftToItsReader", "", "g.graphml", "<?xml version=\"1.0\"?><svg/>",
             InputFormat::Graphml),
      chosen("CompressionSuffixSetAside", "", "g.graphml.gz", graphml, InputFormat::Graphml),
      chosen("UpperCaseSuffixes", "", "G.GML.BZ2", "graph [", InputFormat::Gml),
      // Edge lists whose names look like markup or keys stay edge lists.
      chosen("AngleBracketNames", "", "g.txt", "<a> <b>\n<b> <c>\n", InputFormat::EdgeList),
      chosen("KeyLikeNames", "", "g.txt", "graph 1\nnode 2\n", InputFormat::EdgeList),
      chosen("StarName", "", "g.txt", "*star b\n", InputFormat::EdgeList),
      // A name that says nothing: the content decides, else an edge list.
      chosen("GmlOnStandardInput", "", "-", "# written by networkx\ngraph [\n", InputFormat::Gml),
      chosen("GraphmlOnStandardInput", "", "-", "\xEF\xBB\xBF  " + graphml, InputFormat::Graphml),
      chosen("GraphmlWithoutDeclaration", "", "data", "<graphml><graph>", InputFormat::Graphml),
      chosen("EdgeListOnStandardInput", "", "-", "a b\n", InputFormat::EdgeList),
      chosen("UnknownExtension", "", "g.dat", "graph [", InputFormat::Gml),
      chosen("EmptyContent", "", "-", "", InputFormat::EdgeList),
      chosen("GzOnlyName", "", "g.gz", igraphGml, InputFormat::Gml),
      chosen("DotOnStandardInput", "", "-", "/* igraph */\n// c\nstrict DiGraph \"G 1\" {",
             InputFormat::Dot),
      chosen("DotOnOneLine", "", "data", "graph { a -- b; }", InputFormat::Dot),
      chosen("DotByName", "", "g.gv", "a -- b", InputFormat::Dot),
      chosen("MatrixMarketOnStandardInput", "", "-",
             "%%MatrixMarket matrix coordinate real general\n", InputFormat::MatrixMarket),
      chosen("MatrixMarketByName", "", "g.mtx", "1 2\n", InputFormat::MatrixMarket),
      chosen("MetisSeenWhole", "", "-", "% m\n3 2\n2\n1 3\n2\n", InputFormat::Metis),
      chosen("MetisByName", "", "g.graph", "1 2\n", InputFormat::Metis),
      chosen("NetworkxJsonOnStandardInput", "", "-",
             "{\"directed\": false, \"multigraph\": false, \"graph\": {}, \"nodes\": [",
             InputFormat::Json),
      chosen("JsonByName", "", "g.json", "{}", InputFormat::Json),
      chosen("AdjlistByName", "", "g.adjlist", "a b c\n", InputFormat::AdjList),
      chosen("MultilineInAdjlist", "", "g.adjlist", "# GMT\na 1\nb {}\nb 0\n",
             InputFormat::MultilineAdjList),
      chosen("MultilineOnStandardInput", "", "-", "a 2\nb {'weight': 1}\nc {}\nb 0\n",
             InputFormat::MultilineAdjList),
      chosen("LglOnStandardInput", "", "-", "# a\nb 1.5\nc\n# b\nc\n", InputFormat::Lgl),
      chosen("LglByName", "", "g.lgl", "a b\n", InputFormat::Lgl),
      chosen("NcolByName", "", "g.ncol", "a b 1\n", InputFormat::Ncol),
      chosen("CommentedEdgeListIsNoLgl", "", "-", "# nodes\n1 2\n# edges\n2 3\n",
             InputFormat::EdgeList),
      chosen("BraceNamesStayAnEdgeList", "", "-", "{a} {b}\n", InputFormat::EdgeList),
      chosen("NumberedEdgeListIsNoMetis", "", "-", "3 2\n2 1\n1 3\n2 3\n", InputFormat::EdgeList),
      chosen("OneSidedIsNoMetis", "", "-", "3 1\n2\n\n\n", InputFormat::EdgeList),
      chosen("DotWordsStayAnEdgeList", "", "-", "graph g\ndigraph x\n", InputFormat::EdgeList),
      // The command line decides outright.
      chosen("OptionOverName", "gml", "g.txt", "graph [", InputFormat::Gml),
      chosen("OptionOverContent", "edgelist", "g.gml", graphml, InputFormat::EdgeList),
      // Plainly another format than the name says.
      refused("GraphmlInGml", "g.gml", graphml,
              "F: looks like GraphML, not GML" + notEdgeList + "use " +
                  hint(Setting::InputFormat, "graphml")),
      refused("GraphmlInCompressedGml", "g.gml.xz", graphml,
              "F: looks like GraphML, not GML" + notEdgeList + "use " +
                  hint(Setting::InputFormat, "graphml")),
      refused("OtherXmlInGml", "g.gml", "<?xml version=\"1.0\"?>\n<!-- a -->\n<svg width=\"1\">",
              "F: looks like XML with the root element <svg>, not GML" + notEdgeList +
                  "the XML this program reads is GraphML (root element <graphml>) or GEXF "
                  "(<gexf>)"),
      refused("DotInTxt", "g.txt", "digraph {\n a -> b\n}\n",
              "F: looks like DOT, not an edge list" + notEdgeList + "use " +
                  hint(Setting::InputFormat, "dot")),
      refused("MatrixMarketInEdges", "g.edges", "%%MatrixMarket matrix coordinate real general\n",
              "F: looks like Matrix Market, not an edge list" + notEdgeList + "use " +
                  hint(Setting::InputFormat, "matrixmarket")),
      refused("GmlInTxt", "g.txt", "graph [\n  node [ id 0 ]\n",
              "F: looks like GML, not an edge list" + notEdgeList + "use " +
                  hint(Setting::InputFormat, "gml")),
      refused("IgraphGmlInEdges", "g.edges", igraphGml,
              "F: looks like GML, not an edge list" + notEdgeList + "use " +
                  hint(Setting::InputFormat, "gml")),
      refused("GmlInGraphml", "g.graphml", igraphGml,
              "F: looks like GML, not GraphML" + notEdgeList + "use " +
                  hint(Setting::InputFormat, "gml")),
      refused("GraphmlInTxt", "g.txt", graphml,
              "F: looks like GraphML, not an edge list" + notEdgeList + "use " +
                  hint(Setting::InputFormat, "graphml")),
      refused("GexfInXml", "g.xml", gexf,
              "F: looks like GEXF, not GraphML" + notEdgeList + "use " +
                  hint(Setting::InputFormat, "gexf")),
      refused("GraphmlInGexf", "g.gexf", graphml,
              "F: looks like GraphML, not GEXF" + notEdgeList + "use " +
                  hint(Setting::InputFormat, "graphml")),
      refused("PajekInTxt", "g.txt", pajek,
              "F: looks like Pajek, not an edge list" + notEdgeList + "use " +
                  hint(Setting::InputFormat, "pajek")),
      refused("GmlInNet", "g.net", igraphGml,
              "F: looks like GML, not Pajek" + notEdgeList + "use " +
                  hint(Setting::InputFormat, "gml")),
      // GEXF and Pajek by name or by content.
      chosen("GexfByName", "", "g.gexf", gexf, InputFormat::Gexf),
      chosen("GexfByContent", "", "-", gexf, InputFormat::Gexf),
      chosen("OtherXmlInGexfLeftToItsReader", "", "g.gexf", "<?xml version=\"1.0\"?><svg/>",
             InputFormat::Gexf),
      chosen("PajekByName", "", "g.net", pajek, InputFormat::Pajek),
      chosen("TextInNetLeftToItsReader", "", "g.net", "1 2\n", InputFormat::Pajek),
      chosen("PajekByContent", "", "g.dat", "% igraph\n*vertices 3\n", InputFormat::Pajek),
      chosen("PajekNetworkOnStandardInput", "", "-", "*Network test\n*Vertices 2\n",
             InputFormat::Pajek),
      // XML of no format this program reads.
      refused("OtherXmlOnStandardInput", "-",
              "<?xml version=\"1.0\"?>\n<!DOCTYPE x [ <!ENTITY a \"]\"> ]>\n<x:y/>",
              "F: looks like XML with the root element <x:y>; the XML this program reads is "
              "GraphML (root element <graphml>) or GEXF (<gexf>)"),
      // Archives, even with a format asked for.
      refused("Zip", "g.edges", std::string("PK\x03\x04\x14\0\0\0", 8),
              "F: looks like a zip archive; extract the graph file from it first (this program "
              "reads one graph file, plain or compressed with gzip, bzip2, xz or zstd)",
              "edgelist"),
      refused("Tar", "g.txt", std::string(257, '\0') + "ustar",
              "F: looks like a tar archive; extract the graph file from it first (this program "
              "reads one graph file, plain or compressed with gzip, bzip2, xz or zstd)"),
      refused("Lz4", "g", "\x04\x22\x4D\x18rest",
              "F: looks like lz4 data; extract the graph file from it first (this program "
              "reads one graph file, plain or compressed with gzip, bzip2, xz or zstd)"),
  };
}

// Holds no state; it only ties the Case parameter to the suite name that TEST_P and the
// instantiation below must share.
class ContentFormat : public ::testing::TestWithParam<Case> {};

// Each row runs one call and checks whichever way it ends, a returned format or an InputError,
// against the row. An exception of an unrelated type is not caught here and fails the test through
// GoogleTest.
TEST_P(ContentFormat, ChoosesOrRefusesExactly) {
  const Case &c = GetParam();
  try {
    InputFormat format = chooseInputFormat(c.named, c.path, c.head, "F");
    // Must be an ASSERT and come before the comparison: it leaves the test when the row expected a
    // refusal, so the empty optional is not dereferenced below.
    ASSERT_TRUE(c.format.has_value()) << "read as format " << static_cast<int>(format);
    EXPECT_EQ(format, *c.format);
  } catch (const InputError &e) {
    // Compares the whole message, so any change of wording, of the hint or of the "F" prefix shows
    // up here.
    EXPECT_EQ(e.describe(), c.error);
    EXPECT_FALSE(c.format.has_value());
  }
}

// Full names read like Cases/ContentFormat.ChoosesOrRefusesExactly/GmlByName, which lets a single
// row be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Cases, ContentFormat, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &info) {
                           return info.param.label;
                         });

// Checks the name rules apart from any content: at most the file's own compression suffix is set
// aside, and dots in directory names count for nothing.
TEST(FormatsByName, CompressionSuffixAndExtensions) {
  EXPECT_EQ(withoutCompressionSuffix("dir.v2/g.graphml.zst"), "dir.v2/g.graphml");
  EXPECT_EQ(withoutCompressionSuffix("g.gml"), "g.gml");
  // The ".gz" belongs to the directory, so nothing may be cut; a search for the last dot in the
  // whole path would get this wrong.
  EXPECT_EQ(withoutCompressionSuffix("dir.gz/g"), "dir.gz/g");
  // Passed with its suffix still on: the lookup sets ".bz2" aside itself and then judges "g.txt".
  EXPECT_EQ(inputFormatOfName("g.txt.bz2"), InputFormat::EdgeList);
  EXPECT_EQ(inputFormatOfName("g.xml.gz"), InputFormat::Graphml);
  // Once ".gz" is set aside only "g" is left, which has no extension. An empty result means "let
  // the content decide", not an error.
  EXPECT_EQ(inputFormatOfName("g.gz"), std::nullopt);
  EXPECT_EQ(inputFormatOfName("-"), std::nullopt);
  EXPECT_EQ(inputFormatOfName("dir.gml/g"), std::nullopt);
  EXPECT_EQ(inputFormatOfName("g.net.gz"), InputFormat::Pajek);
  EXPECT_EQ(inputFormatOfName("g.GEXF"), InputFormat::Gexf);
  EXPECT_EQ(inputFormatOfName("g.foo"), std::nullopt);
}

// A bad option value is reported as std::invalid_argument, unlike bad content, which the other
// tests expect as InputError.
TEST(FormatsByName, AnUnknownFormatNameIsRefused) {
  EXPECT_EQ(vmr::graphio::inputFormat("gml", "g.txt"), InputFormat::Gml);
  // "txt" is a file extension, not a format name; the option value for that format is "edgelist".
  EXPECT_THROW(vmr::graphio::inputFormat("txt", "g.txt"), std::invalid_argument);
  // Both the name and the content would pass as an edge list here, so the throw shows that an
  // unknown option value is not quietly ignored in favour of them.
  EXPECT_THROW(chooseInputFormat("xls", "g.txt", "a b\n", "F"), std::invalid_argument);
}

// Formats this program does not read, in the forms their writers use (hand
// written here; graphio_edgelist_tools_test has those networkx and igraph
// write): refused by name with the way to convert them, whether the name
// says nothing or an edge list, and read as asked when --input-format says.
TEST(UnreadFormats, AreRefusedByNameWithTheirConversion) {
  struct Unread {
    const char *label;
    std::string head;
    // Needs a ';' right after the format's name, because the expected text for g.txt is spliced at
    // the first one. It may stop anywhere after that, since only the beginning of the message is
    // compared.
    const char *says; // the message after "looks like "
  };
  // Heads are long enough to show the trait that sets the format apart. AdjacencyMatrix has 4
  // lines of 4 numbers, 8 of the 16 being zero, whereas the three-by-three edge list further down
  // has 2 zeros among 9 and must stay an edge list.
  const Unread unread[] = {
      {"Graph6", ">>graph6<<Dhc\n", "graph6; this program does not read it; networkx reads it"},
      {"Graph6Bare", "Dhc\n", "graph6;"},
      {"Sparse6", ":DgXI\n", "sparse6;"},
      {"Leda", "LEDA.GRAPH\nstring\nint\n-1\n2\n|{a}|\n|{b}|\n1\n1 2 0 |{}|\n", "LEDA;"},
      {"Dimacs", "c made by hand\np edge 3 2\ne 1 2\ne 2 3\n",
       "DIMACS; this program does not "
       "read it; its 'e' (or 'a') lines"},
      {"DimacsFlow", "p max 3 2\nn 1 s\nn 3 t\na 1 2 5\na 2 3 4\n", "DIMACS;"},
      {"UcinetDl", "dl n=3 format=edgelist1\nlabels embedded\ndata:\na b\nb c\n", "UCINET DL;"},
      {"Gdf", "nodedef>name VARCHAR,label VARCHAR\na,A\nb,B\nedgedef>node1,node2\na,b\n",
       "GDF (GUESS, Gephi);"},
      {"Gxl", "<?xml version=\"1.0\"?>\n<gxl><graph id=\"g\"><node id=\"a\"/></graph></gxl>\n",
       "GXL; this program does not read it; Graphviz's gxl2gv"},
      {"Tgf", "1 January\n2 March\n3 April\n#\n1 2 Bill\n2 3\n",
       "TGF (yEd's Trivial Graph "
       "Format);"},
      {"Sif", "a pp b c\nb pp c\nc pd d\nd pp a\n",
       "Cytoscape SIF (source, interaction type, targets);"},
      {"AdjacencyMatrix", "0 1 1 0\n1 0 1 0\n1 1 0 1\n0 0 1 0\n", "an adjacency matrix;"},
      {"ForestStr",
       "\xE2\x95\x99\xE2\x94\x80\xE2\x94\x80 0\n    \xE2\x94\x94\xE2\x94\x80"
       "\xE2\x94\x80 1\n",
       "networkx's forest_str drawing;"},
      {"ForestStrAscii", "+-- 0\n    L-- 1\n        L-- 2\n", "networkx's forest_str drawing;"},
  };
  for (const Unread &u : unread) {
    // All rows share one test body, so this adds the row's label to each failure reported while it
    // is in scope.
    SCOPED_TRACE(u.label);
    // Declared as std::string on purpose: the list holds character pointers, and comparing one of
    // those with "-" below would compare addresses, not text.
    for (const std::string path : {"-", "g.txt"}) {
      try {
        chooseInputFormat("", path, u.head, "F");
        // Reached only when the call returns instead of throwing. It records the failure without
        // leaving the loop, so the remaining paths and rows are still tried.
        ADD_FAILURE() << path << " read";
      } catch (const InputError &e) {
        const std::string says = u.says;
        // For g.txt the file name's claim goes in at the first ';'. "GXL; this program ..."
        // becomes "GXL, not an edge list as the file name says; this program ...": the + 2 skips
        // the "; " that notEdgeList already supplies. For "LEDA;" the ';' is at 4, so the rest
        // would start at 6 in a string of 5; std::min brings that to 5 and substr gives "", where
        // 6 would throw std::out_of_range.
        const std::string expected =
            path == "-" ? says
                        : says.substr(0, says.find(';')) + ", not an edge list" + notEdgeList +
                              says.substr(std::min(says.size(), says.find(';') + 2));
        // rfind with position 0 can match only at the start, so this is a prefix test; the advice
        // that follows the prefix is left unchecked.
        EXPECT_EQ(e.describe().rfind("F: looks like " + expected, 0), 0u) << e.describe();
      }
    }
    // The same bytes are accepted once the format is named, even the XML of the Gxl row. Archives
    // differ: the Zip row above is refused despite "edgelist".
    EXPECT_EQ(chooseInputFormat("edgelist", "-", u.head, "F"), InputFormat::EdgeList);
  }
  // Edge lists that share a trait with one of them stay edge lists.
  const std::string edgeLists[] = {
      "a b\n#\nc d\n",               // a lone '#' between edges that join no node lines
      "a hub 1\nb hub 2\nc hub 3\n", // a star: its third column holds numbers
      "alice knows bob\nbob knows carol\ncarol knows knows\n", // "knows" is a node
      "1 2 0.5\n2 3 0\n3 1 0\n", // three lines of three numbers, yet not mostly zeros
      "p q\nr s\n",              // 'p' lines of two fields
      "Dh c\n",                  // graph6 bytes with a blank
      // a head of comments whose words would split like SIF's lines
      "# note: made by a script\n# note: edited by hand\n# note: weights are not given\n",
      "% note: made by a script\n% note: edited by hand\n% note: weights are not given\n",
  };
  // With "-" the name gives no help, so each text has to get past the content checks by itself. A
  // refusal would throw out of the loop and end the test, leaving the later texts untried.
  for (const std::string &text : edgeLists)
    EXPECT_EQ(chooseInputFormat("", "-", text, "F"), InputFormat::EdgeList) << text;
}

} // namespace
