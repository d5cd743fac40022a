// Names that always come back: a graph whose node names hold every byte is
// written as tsv and csv, and each table reads back through --truth (the
// same partition, NMI 1) and compare (the tables equal); JSON, which cannot
// carry bytes that are not UTF-8, refuses such a name instead of changing it.
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

using clitest::Outcome;
using clitest::readFile;
using clitest::TempDir;
using clitest::vemora;
using clitest::writeFile;

namespace {

// A GML string for name: raw bytes, except the quote, the ampersand and the
// line ends, which GML writes as character references.
std::string gmlString(const std::string &name) {
  std::string out = "\"";
  for (char c : name) {
    unsigned char b = static_cast<unsigned char>(c);
    if (c == '"' || c == '&' || c == '\n' || c == '\r' || c == '\t')
      out += "&#" + std::to_string(b) + ";";
    else
      out.push_back(c);
  }
  return out + "\"";
}

} // namespace

TEST(NameRoundTrip, NamesOfEveryByteComeBackThroughTsvAndCsv) {
  std::vector<std::string> names{"C:\\temp\\new.txt", "a\tb", "a\\tb", "\\", "x\\", "tab\\\\n"};
  // Every byte but NUL, which the readers refuse in a name (the table
  // level test covers it too).
  for (int b = 1; b < 256; ++b)
    names.push_back("x" + std::string(1, static_cast<char>(b)) + "y");
  std::string gml = "graph [\n";
  for (std::size_t i = 0; i < names.size(); ++i)
    gml += "node [ id " + std::to_string(i) + " label " + gmlString(names[i]) + " ]\n";
  for (std::size_t i = 0; i + 1 < names.size(); i += 2)
    gml += "edge [ source " + std::to_string(i) + " target " + std::to_string(i + 1) + " ]\n";
  gml += "]\n";
  TempDir dir;
  writeFile(dir.path("g.gml"), gml);
  for (const char *table : {"r.tsv", "r.csv"}) {
    Outcome run = vemora(dir, {"communities", "g.gml", "--seed", "3", "-o", table, "-q"});
    ASSERT_EQ(run.status, 0) << table << ": " << run.err;
    Outcome truth = vemora(dir, {"communities", "g.gml", "--seed", "3", "--truth", table, "-o",
                                 "/dev/null", "--summary-json", "s.json", "-q"});
    ASSERT_EQ(truth.status, 0) << table << ": " << truth.err;
    EXPECT_NE(readFile(dir.path("s.json")).find("\"truth_nmi\": 1.0"), std::string::npos)
        << table << ": " << readFile(dir.path("s.json"));
  }
  Outcome compare = vemora(dir, {"compare", "r.tsv", "r.csv"});
  ASSERT_EQ(compare.status, 0) << compare.err;
  EXPECT_NE(compare.out.find("nodes:                 " + std::to_string(names.size()) + "\n"),
            std::string::npos)
      << compare.out;
  EXPECT_NE(compare.out.find("split-join distance:   0\n"), std::string::npos) << compare.out;

  Outcome json = vemora(dir, {"communities", "g.gml", "-o", "r.json", "-q"});
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.err, "vemora: r.json: the node name 'x\\x80y' is not UTF-8, which JSON cannot "
                      "carry (tsv and csv keep every byte)\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path("r.json")));
}
