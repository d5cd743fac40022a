// Community tables read back: every format the program writes round-trips
// through the reader, the plain forms data sets use read as they mean, and
// faults are located.
#include "graphio/Errors.h"
#include "graphio/table/CommunityTable.h"
#include "graphio/table/TableWriter.h"

#include <gtest/gtest.h>

using vmr::graphio::CommunityTable;
using vmr::graphio::InputError;
using vmr::graphio::NodeResult;
using vmr::graphio::parseCommunityTable;
using vmr::graphio::TableFormat;

namespace {

// Writes the table into memory, so a test can hand the text straight to parseCommunityTable
// without a file.
std::string written(TableFormat format, const vmr::graphio::LoadedGraph &g, const NodeResult &r) {
  vmr::graphio::StringSink sink;
  vmr::graphio::writeTable(sink, format, g, r);
  return sink.text();
}

// name -> label of every row.
std::vector<std::pair<std::string, std::string>> rows(const CommunityTable &t) {
  // The field of[i] is the row's index into labels, not the label itself. A vector of pairs keeps
  // the rows in table order, so comparing two of them checks the order too.
  std::vector<std::pair<std::string, std::string>> out;
  for (unsigned int i = 0; i < t.size(); ++i)
    out.emplace_back(t.nodes.name(i), t.labels[t.of[i]]);
  return out;
}

// The message of the InputError parsing text throws, as "FILE:LINE: reason".
std::string fault(const std::string &text) {
  // Text that parses gives "no error", which none of the expected messages begins with, so a fault
  // that goes unnoticed fails its case.
  try {
    parseCommunityTable(text, "t");
  } catch (const InputError &e) {
    return e.describe();
  }
  return "no error";
}

} // namespace

TEST(CommunityTable, EveryWrittenFormatReadsBack) {
  // Names the writers must escape or quote, which only GML and GraphML give.
  vmr::graphio::LoadedGraph g;
  // The order here fixes the node numbers, and the result's values and the expected rows follow
  // it: " pad" is the fifth name and takes the fifth value, 0.
  for (const char *name :
       {"tab\there", "back\\slash", "line\nend", "comma,\"quote\"", " pad", "caf\xC3\xA9"}) {
    g.names.insert(name);
    g.createNodes();
  }
  // Six values but four different ones (3, 0, -1 and 12), hence the count of 4 below. The -1 is a
  // label like the others, not a mark for "no community".
  NodeResult result{"community", true, {3, 0, 3, -1, 0, 12}};
  std::vector<std::pair<std::string, std::string>> expected{
      {"tab\there", "3"},        {"back\\slash", "0"}, {"line\nend", "3"},
      {"comma,\"quote\"", "-1"}, {" pad", "0"},        {"caf\xC3\xA9", "12"}};
  for (TableFormat format : {TableFormat::Tsv, TableFormat::Csv, TableFormat::Json}) {
    CommunityTable t = parseCommunityTable(written(format, g, result), "t");
    EXPECT_EQ(rows(t), expected) << static_cast<int>(format);
    EXPECT_EQ(t.communityCount(), 4u);
  }
}

TEST(CommunityTable, AQuotedOrCommaSeparatedNameIsNeverCutAtATab) {
  // Quotes, commas and tabs are mixed so that a wrong separator shows. The tab in "a\tb" stays in
  // the name when a comma separates the fields, quoted or not, and the comma in "Smith, J" stays
  // when a tab does. A quote inside a field, as in 5" screen, is plain text.
  CommunityTable quoted = parseCommunityTable("\"a\tb\",1\n\"c\",2\n", "t");
  // The decltype gives the braced list the type that rows returns, and the parentheses around it
  // keep the macro from splitting it at its commas.
  EXPECT_EQ(rows(quoted), (decltype(rows(quoted)){{"a\tb", "1"}, {"c", "2"}}));
  CommunityTable commas = parseCommunityTable("# t\n\na\tb,1\nc\td,2\n", "t");
  EXPECT_EQ(rows(commas), (decltype(rows(commas)){{"a\tb", "1"}, {"c\td", "2"}}));
  CommunityTable tabs = parseCommunityTable("5\" screen\t1\nSmith, J\t2\n", "t");
  EXPECT_EQ(rows(tabs), (decltype(rows(tabs)){{"5\" screen", "1"}, {"Smith, J", "2"}}));
}

TEST(CommunityTable, NamesOfEveryByteComeBackFromTsvAndCsv) {
  // Each byte alone, between letters, doubled and next to a backslash, and
  // the pairs that an escape without the backslash's own would write alike.
  vmr::graphio::LoadedGraph g;
  std::vector<std::string> names{"a\tb", "a\\tb", "C:\\temp\\new.txt", "\\", "\\\\n", "x\\"};
  for (int b = 0; b < 256; ++b) {
    // Built from a length and a char, not from a C string, so that the byte 0 gives a name of one
    // NUL and not an empty one.
    std::string c(1, static_cast<char>(b));
    names.push_back("x" + c + "y");
    names.push_back(c + c);
    names.push_back("\\" + c);
  }
  for (const std::string &name : names)
    g.names.insert(name); // a backslash doubled comes twice
  // Some names repeat, so every count from here on is taken from g and not from names.size().
  g.createNodes();
  // The labels run 0 to 6 and start again, so node 8 gets 1 and neighbouring rows never share a
  // label.
  NodeResult result{"community", true, std::vector<double>(g.nodeCount(), 0)};
  for (unsigned int i = 0; i < g.nodeCount(); ++i)
    result.values[i] = i % 7;
  // Json is not in this list because many of these names, such as a lone byte 0xFF, are not valid
  // UTF-8, which the JSON reader refuses (see "json not UTF-8" below).
  for (TableFormat format : {TableFormat::Tsv, TableFormat::Csv}) {
    CommunityTable t = parseCommunityTable(written(format, g, result), "t");
    // An ASSERT, so that the loop does not go on with rows that no longer line up with g's nodes.
    // A name taken for a comment or cut at a newline would change the count.
    ASSERT_EQ(t.size(), g.nodeCount()) << static_cast<int>(format);
    for (unsigned int i = 0; i < t.size(); ++i)
      EXPECT_EQ(t.nodes.name(i), g.name(i)) << static_cast<int>(format) << " node " << i;
  }
}

TEST(CommunityTable, LabelsAreTextAndJsonNumbersMatchTheirSpelling) {
  // A byte order mark, a header, CRLF line ends and a blank line all have to vanish, leaving two
  // rows. The last hex escape ends before "node" only because n is not a hex digit; a word
  // starting with a to f would need a split literal.
  CommunityTable tsv =
      parseCommunityTable("\xEF\xBB\xBFnode\ttruth\r\na\t3\r\n\r\nb\tred\r\n", "t");
  EXPECT_EQ(rows(tsv), (decltype(rows(tsv)){{"a", "3"}, {"b", "red"}}));
  CommunityTable json = parseCommunityTable("[{\"node\": \"a\", \"c\": 3}, {\"node\": \"b\", "
                                            "\"c\": \"red\"}, {\"node\": \"c\", \"c\": 3.0}]",
                                            "t");
  EXPECT_EQ(rows(json), (decltype(rows(json)){{"a", "3"}, {"b", "red"}, {"c", "3"}}));
  // 3 and 3.0 are one community spelled "3", and communities are numbered as they first appear:
  // "3" is 0, "red" is 1, then 0 again.
  EXPECT_EQ(json.of, (std::vector<unsigned int>{0, 1, 0}));
}

TEST(CommunityTable, FaultsAreLocated) {
  // The message is only the beginning of what is expected, so a case may stop before details such
  // as the JSON parser's own words.
  struct Case {
    const char *label, *text, *message;
  };
  const Case cases[] = {
      {"empty", "", "t:1: no node and community lines found"},
      {"only comments", "# nodes\n\n% none\n", "t:1: no node and community lines found"},
      {"header alone", "node\tcommunity\n", "t:1: a header line and no node lines"},
      {"json overflow", "[{\"node\": \"a\", \"c\": 1e400}]",
       "t:1: the number 1e400 is beyond the range of a double"},
      {"three fields", "node\tc\na\t1\nb\t2\t3\n",
       "t:3: expected 2 fields (node and community), found 3"},
      {"one field", "node,c\na,1\nb\n", "t:3: expected 2 fields"},
      {"twice", "node\tc\na\t1\nb\t1\na\t2\n", "t:4: node 'a' is given twice (first on line 2)"},
      {"no label", "node,c\na,\n", "t:2: node 'a' has no community"},
      {"no name", "node\tc\n\t4\n", "t:2: empty node name"},
      {"open quote", "node,c\n\"a,1\n", "t:2: quoted field is not closed"},
      {"after quote", "node,c\n\"a\"x,1\n", "t:2: text after the closing quote"},
      {"bad json", "[{\"node\": \"a\",\n \"c\": }]", "t:2: not valid JSON"},
      {"json overflow on line 2", "[{\"node\": \"a\", \"c\": 1},\n{\"node\": \"b\", \"c\": 1e400}]",
       "t:2: the number 1e400 is beyond the range of a double"},
      {"json not UTF-8", "[{\"node\": \"caf\xE9\", \"c\": 1}]", "t:1: not valid JSON"},
      {"json object", "{\"node\": \"a\"}", "t: expected a JSON array"},
      {"json null", "[{\"node\": \"a\", \"c\": 1}, {\"node\": \"b\", \"c\": null}]",
       "t: record 2: node 'b' has no community"},
      {"json keys", "[{\"node\": \"a\"}]", "t: record 1: expected an object with \"node\""},
      {"json twice", "[{\"node\": \"a\", \"c\": 1}, {\"node\": \"a\", \"c\": 1}]",
       "t: record 2: node 'a' is given twice"},
  };
  // Finding the message with rfind at position 0 means that the text starts with it.
  for (const Case &c : cases)
    EXPECT_EQ(fault(c.text).rfind(c.message, 0), 0u) << c.label << ": " << fault(c.text);
}

TEST(CommunityTable, PlainFormsReadAsTheyMean) {
  using Rows = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char *label, *text;
    Rows rows;
  };
  // A first line of words is dropped as a header above numbers ("id community" over "7 3") but
  // kept when the rows below are words too ("alice red"). A mark followed by a blank, or alone,
  // makes a comment, while "#python" is a name. The program's own header changes both rules below
  // it: "#" and "# x" become names, and \t in its TSV is read as a tab, where a table without a
  // header keeps the backslash.
  const Case cases[] = {
      {"snap ground truth",
       "# Undirected graph: ground truth\n# Nodes: 3\n1 0\n2 0\n3 1\n",
       {{"1", "0"}, {"2", "0"}, {"3", "1"}}},
      {"runs of blanks", "a   1\r\n  b 1  \n", {{"a", "1"}, {"b", "1"}}},
      {"headerless tsv", "a\t1\nb\t2\n", {{"a", "1"}, {"b", "2"}}},
      {"headerless csv", "a,x\n\"b,c\",y\n", {{"a", "x"}, {"b,c", "y"}}},
      {"percent comments", "% truth\n%\n7,2\n", {{"7", "2"}}},
      {"a header over numbers", "id community\n7 3\n8 4\n", {{"7", "3"}, {"8", "4"}}},
      {"words everywhere are data", "alice red\nbob blue\n", {{"alice", "red"}, {"bob", "blue"}}},
      {"a comment among the data", "a 1\n# b\n#\nc 2\n", {{"a", "1"}, {"c", "2"}}},
      {"hashtags are names", "#python 1\n#rstats 1\n", {{"#python", "1"}, {"#rstats", "1"}}},
      {"a hashtag after a comment", "# tags\n#python,1\n", {{"#python", "1"}}},
      {"the program's tsv", "node\tc\na\\tb\t1\n", {{"a\tb", "1"}}},
      {"headerless tsv keeps backslashes", "a\\tb\t1\n", {{"a\\tb", "1"}}},
      {"a comment above the program's header", "# truth\nnode\tcommunity\na\t1\n", {{"a", "1"}}},
      {"marks as names below the program's header",
       "node\tcommunity\n#\t1\n%\t2\n# x\t1\n",
       {{"#", "1"}, {"%", "2"}, {"# x", "1"}}},
      {"the same in its csv", "node,community\n#,1\n\"%\",2\n", {{"#", "1"}, {"%", "2"}}},
  };
  for (const Case &c : cases) {
    CommunityTable t = parseCommunityTable(c.text, "t");
    EXPECT_EQ(rows(t), c.rows) << c.label;
  }
  // Lines are counted across the comments skipped.
  CommunityTable t = parseCommunityTable("# x\n\n% y\na 1\nb 2\n", "t");
  EXPECT_EQ(t.line, (std::vector<std::size_t>{4, 5}));
}
