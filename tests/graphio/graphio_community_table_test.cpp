// Community tables read back: every format the program writes round-trips
// through the reader, faults are located, and tables are matched by name.
#include "analysis/partition/CommunityTable.h"
#include "graphio/Errors.h"
#include "graphio/table/TableWriter.h"
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

using clitest::edgeList;
using vmr::analysis::CommunityTable;
using vmr::analysis::parseCommunityTable;
using vmr::graphio::InputError;
using vmr::graphio::NodeResult;
using vmr::graphio::TableFormat;

namespace {

std::string written(TableFormat format, const vmr::graphio::LoadedGraph &g, const NodeResult &r) {
  vmr::graphio::StringSink sink;
  vmr::graphio::writeTable(sink, format, g, r);
  return sink.text();
}

// name -> label of every row.
std::vector<std::pair<std::string, std::string>> rows(const CommunityTable &t) {
  std::vector<std::pair<std::string, std::string>> out;
  for (unsigned int i = 0; i < t.size(); ++i)
    out.emplace_back(t.nodes.name(i), t.communities.labels[t.communities.of[i]]);
  return out;
}

// The message of the InputError parsing text throws, as "FILE:LINE: reason".
std::string fault(const std::string &text) {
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
  for (const char *name :
       {"tab\there", "back\\slash", "line\nend", "comma,\"quote\"", " pad", "caf\xC3\xA9"}) {
    g.names.insert(name);
    g.createNodes();
  }
  NodeResult result{"community", true, {3, 0, 3, -1, 0, 12}};
  std::vector<std::pair<std::string, std::string>> expected{
      {"tab\there", "3"},        {"back\\slash", "0"}, {"line\nend", "3"},
      {"comma,\"quote\"", "-1"}, {" pad", "0"},        {"caf\xC3\xA9", "12"}};
  for (TableFormat format : {TableFormat::Tsv, TableFormat::Csv, TableFormat::Json}) {
    CommunityTable t = parseCommunityTable(written(format, g, result), "t");
    EXPECT_EQ(rows(t), expected) << static_cast<int>(format);
    EXPECT_EQ(t.communities.count(), 4u);
  }
}

TEST(CommunityTable, LabelsAreTextAndJsonNumbersMatchTheirSpelling) {
  CommunityTable tsv =
      parseCommunityTable("\xEF\xBB\xBFnode\ttruth\r\na\t3\r\n\r\nb\tred\r\n", "t");
  EXPECT_EQ(rows(tsv), (decltype(rows(tsv)){{"a", "3"}, {"b", "red"}}));
  CommunityTable json = parseCommunityTable("[{\"node\": \"a\", \"c\": 3}, {\"node\": \"b\", "
                                            "\"c\": \"red\"}, {\"node\": \"c\", \"c\": 3.0}]",
                                            "t");
  EXPECT_EQ(rows(json), (decltype(rows(json)){{"a", "3"}, {"b", "red"}, {"c", "3"}}));
  EXPECT_EQ(json.communities.of, (std::vector<unsigned int>{0, 1, 0}));
}

TEST(CommunityTable, FaultsAreLocated) {
  struct Case {
    const char *label, *text, *message;
  };
  const Case cases[] = {
      {"no header", "a\t1\n", "t:1: expected the header line"},
      {"empty", "", "t:1: expected the header line"},
      {"three fields", "node\tc\na\t1\nb\t2\t3\n",
       "t:3: expected 2 fields (node and community), found 3"},
      {"one field", "node,c\na,1\nb\n", "t:3: expected 2 fields"},
      {"twice", "node\tc\na\t1\nb\t1\na\t2\n", "t:4: node 'a' is given twice (first on line 2)"},
      {"no label", "node,c\na,\n", "t:2: node 'a' has no community"},
      {"no name", "node\tc\n\t4\n", "t:2: empty node name"},
      {"open quote", "node,c\n\"a,1\n", "t:2: quoted field is not closed"},
      {"after quote", "node,c\n\"a\"x,1\n", "t:2: text after the closing quote"},
      {"bad json", "[{\"node\": \"a\",\n \"c\": }]", "t:2: not valid JSON"},
      {"json object", "{\"node\": \"a\"}", "t: expected a JSON array"},
      {"json null", "[{\"node\": \"a\", \"c\": 1}, {\"node\": \"b\", \"c\": null}]",
       "t: record 2: node 'b' has no community"},
      {"json keys", "[{\"node\": \"a\"}]", "t: record 1: expected an object with \"node\""},
      {"json twice", "[{\"node\": \"a\", \"c\": 1}, {\"node\": \"a\", \"c\": 1}]",
       "t: record 2: node 'a' is given twice"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(fault(c.text).rfind(c.message, 0), 0u) << c.label << ": " << fault(c.text);
}

TEST(CommunityTable, TablesAreMatchedByNameInAnyOrder) {
  CommunityTable a = parseCommunityTable("node\tc\nx\t1\ny\t1\nz\t2\n", "a.tsv");
  CommunityTable b = parseCommunityTable("node,c\nz,q\nx,p\ny,q\n", "b.csv");
  auto matched = vmr::analysis::matchTables(a, b);
  EXPECT_EQ(matched.first, (std::vector<unsigned int>{0, 0, 1}));
  // b's communities in a's node order: x p, y q, z q (p is 1, q is 0 in b).
  EXPECT_EQ(matched.second, (std::vector<unsigned int>{1, 0, 0}));

  CommunityTable extra = parseCommunityTable("node\tc\nx\t1\ny\t1\nz\t2\nw\t2\n", "c.tsv");
  CommunityTable fewer = parseCommunityTable("node\tc\nx\t1\nz\t2\n", "d.tsv");
  for (auto [first, second, message] :
       {std::tuple{&a, &extra, "c.tsv:5: node 'w' is not in a.tsv"},
        std::tuple{&extra, &a, "c.tsv:5: node 'w' is not in a.tsv"},
        std::tuple{&a, &fewer, "a.tsv:3: node 'y' is not in d.tsv"}}) {
    try {
      vmr::analysis::matchTables(*first, *second);
      ADD_FAILURE() << message;
    } catch (const InputError &e) {
      EXPECT_EQ(e.describe(), message);
    }
  }
}

TEST(CommunityTable, GraphNodesTakeTheirCommunitiesAndMismatchesAreNamed) {
  auto g = edgeList("a b\nb c\n");
  CommunityTable t = parseCommunityTable("node\tc\nc\t9\nb\t7\na\t7\n", "t.tsv");
  auto communities = vmr::analysis::communitiesOfGraph(g, t, "g.edges");
  EXPECT_EQ(communities.of, (std::vector<unsigned int>{0, 0, 1}));
  EXPECT_EQ(communities.labels, (std::vector<std::string>{"7", "9"}));

  for (auto [text, message] :
       {std::pair{"node\tc\na\t1\nb\t1\n", "t.tsv: node 'c' of g.edges is not in the table"},
        std::pair{"node\tc\na\t1\nb\t1\nc\t1\nd\t2\n", "t.tsv:5: node 'd' is not in g.edges"}}) {
    try {
      vmr::analysis::communitiesOfGraph(g, parseCommunityTable(text, "t.tsv"), "g.edges");
      ADD_FAILURE() << message;
    } catch (const InputError &e) {
      EXPECT_EQ(e.describe(), message);
    }
  }
}
