// The table writers (TSV, CSV, JSON) and the number texts they use.
#include "graphio/Errors.h"
#include "graphio/table/TableWriter.h"
#include "graphio/text/NumberText.h"
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <limits>

using clitest::edgeList;
using vmr::graphio::NodeResult;
using vmr::graphio::TableFormat;

namespace {

// Writes the table into memory, so that the tests can compare the exact bytes.
std::string table(TableFormat f, const vmr::graphio::LoadedGraph &g, const NodeResult &r) {
  vmr::graphio::StringSink sink;
  vmr::graphio::writeTable(sink, f, g, r);
  return sink.text();
}

} // namespace

TEST(TableWriter, TsvHasAHeaderAndOneLinePerNodeInNodeOrder) {
  auto g = edgeList("z a\na m\n");
  EXPECT_EQ(table(TableFormat::Tsv, g, NodeResult{"community", true, {2, 0, 1}}),
            "node\tcommunity\nz\t2\na\t0\nm\t1\n");
  // With the flag false the values are written as real numbers: negative zero keeps its sign, and
  // 1e21 appears in exponent form.
  EXPECT_EQ(table(TableFormat::Csv, g, NodeResult{"value", false, {0.5, -0.0, 1e21}}),
            "node,value\nz,0.5\na,-0\nm,1e+21\n");
}

TEST(TableWriter, JsonRefusesANameThatIsNotUtf8) {
  // caf\xE9 and caf\xE8 would both become caf\uFFFD: two nodes, one name.
  auto g = edgeList("caf\xE9 caf\xE8\n");
  // The failure is recorded if the writer returns normally. The expected message names the first
  // offending node and spells its bad byte as the four characters \xE9.
  try {
    table(TableFormat::Json, g, NodeResult{"community", true, {0, 1}});
    ADD_FAILURE() << "written";
  } catch (const vmr::graphio::FormatError &e) {
    EXPECT_STREQ(e.what(), "the node name 'caf\\xE9' is not UTF-8, which JSON cannot carry "
                           "(tsv and csv keep every byte)");
  }
}

TEST(TableWriter, NamesAreEscapedAsEachFormatRequires) {
  // Edge lists cannot carry these names, but GML labels and GraphML ids can.
  vmr::graphio::LoadedGraph g;
  for (const char *name : {"tab\there", "back\\slash", "line\nend", "comma,\"quote\"", " pad"})
    g.names.insert(name);
  // The names went straight into the name table, without a reader, so the graph's nodes have to be
  // created from them before writing. Indices follow insertion, so value 0 belongs to the name
  // with the tab.
  g.createNodes();
  NodeResult r{"community", true, {0, 1, 2, 3, 4}};
  // TSV has no quoting: tabs and line ends become backslash escapes, and a real backslash is
  // doubled so that it cannot be taken for the start of one. Commas and quotes stay as they are.
  EXPECT_EQ(table(TableFormat::Tsv, g, r), "node\tcommunity\ntab\\there\t0\nback\\\\slash\t1\n"
                                           "line\\nend\t2\ncomma,\"quote\"\t3\n pad\t4\n");
  // CSV quotes a field for a line end, a comma, a quote or a leading blank, and doubles the quotes
  // inside. A tab or a backslash needs no quoting.
  EXPECT_EQ(table(TableFormat::Csv, g, r),
            "node,community\ntab\there,0\nback\\slash,1\n"
            "\"line\nend\",2\n\"comma,\"\"quote\"\"\",3\n\" pad\",4\n");
}

TEST(TableWriter, JsonIsAnArrayOfRecordsThatParsesBack) {
  auto g = edgeList("caf\xC3\xA9 b\nb \x7F\x01\n");
  NodeResult r{"value", false, {0.1, std::numeric_limits<double>::quiet_NaN(), 1.0 / 3}};
  auto parsed = nlohmann::json::parse(table(TableFormat::Json, g, r));
  ASSERT_EQ(parsed.size(), 3u);
  EXPECT_EQ(parsed[0]["node"], "caf\xC3\xA9");
  EXPECT_EQ(parsed[0]["value"].get<double>(), 0.1);
  // JSON has no numeral for NaN, so the record keeps its place with a null value.
  EXPECT_TRUE(parsed[1]["value"].is_null());
  EXPECT_EQ(parsed[2]["node"], "\x7F\x01");
  EXPECT_EQ(parsed[2]["value"].get<double>(), 1.0 / 3);

  // JSON demands escapes for control characters below 0x20, so 0x01 is escaped while 0x7F is
  // written as it is.
  EXPECT_EQ(table(TableFormat::Json, g, NodeResult{"community", true, {4, 0, 4}}),
            "[\n{\"node\":\"caf\xC3\xA9\",\"community\":4},\n{\"node\":\"b\",\"community\":0},\n"
            "{\"node\":\"\x7F\\u0001\",\"community\":4}\n]\n");
  // The rows follow the graph's nodes, not the result: three values with no node give an empty
  // array.
  EXPECT_EQ(nlohmann::json::parse(table(TableFormat::Json, vmr::graphio::LoadedGraph(), r)),
            nlohmann::json::array());
}

TEST(NumberText, DoublesAreTheShortestTextThatReadsBackTheSame) {
  // The list takes in both ends of the double range, the smallest subnormal and the largest finite
  // value, and 1/3, which needs many digits.
  for (double v : {0.1, 1.0 / 3, 2.0, -1e-300, 5e-324, 1.7976931348623157e308, 123456789.125}) {
    std::string text;
    vmr::graphio::appendDouble(text, v);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
  }
  std::string text;
  vmr::graphio::appendDouble(text, 0.1);
  // Reading back alone would also accept 0.10000000000000001; this pins the shortest form.
  EXPECT_EQ(text, "0.1");
}

TEST(NumberText, GmlRealsAlwaysCarryAPoint) {
  auto gml = [](double v) {
    std::string s;
    vmr::graphio::appendGmlReal(s, v);
    return s;
  };
  EXPECT_EQ(gml(3), "3.0");
  // The point goes in before the exponent, not at the end of the text.
  EXPECT_EQ(gml(1e21), "1.0e+21");
  EXPECT_EQ(gml(0.25), "0.25");
  EXPECT_EQ(gml(-std::numeric_limits<double>::infinity()), "-INF");
  EXPECT_EQ(gml(std::numeric_limits<double>::infinity()), "+INF");
  EXPECT_EQ(gml(std::numeric_limits<double>::quiet_NaN()), "NAN");
}

TEST(NumberText, WholeNumbersAreThoseALongLongHolds) {
  EXPECT_TRUE(vmr::graphio::isWholeNumber(0));
  EXPECT_TRUE(vmr::graphio::isWholeNumber(-4));
  EXPECT_TRUE(vmr::graphio::isWholeNumber(-9223372036854775808.0));
  // This is 2^63, one more than the largest long long, while -2^63 above is the smallest and still
  // fits. Both are exact as doubles.
  EXPECT_FALSE(vmr::graphio::isWholeNumber(9223372036854775808.0));
  EXPECT_FALSE(vmr::graphio::isWholeNumber(0.5));
  EXPECT_FALSE(vmr::graphio::isWholeNumber(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(vmr::graphio::isWholeNumber(std::numeric_limits<double>::infinity()));
}
