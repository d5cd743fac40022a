// The readers' round trip of tests/support/graph_round_trip.h in every test run: read,
// write back in the same format, read again, same graph. First over the seed
// corpora of the reader fuzz targets, then over each input the fuzzer found a
// fault with, then each such fault as a plain case.
#include "tests/support/graph_round_trip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using vmrfuzz::GraphFormat;

struct Corpus {
  const char *target;
  GraphFormat format;
};

void PrintTo(const Corpus &c, std::ostream *out) {
  *out << c.target;
}

class ReaderRoundTrip : public ::testing::TestWithParam<Corpus> {};

bool roundTrips(GraphFormat format, const std::string &bytes, std::string &failure) {
  return vmrfuzz::roundTrip(format, reinterpret_cast<const std::uint8_t *>(bytes.data()),
                            bytes.size(), failure);
}

TEST_P(ReaderRoundTrip, EverySeedComesBackTheSame) {
  const fs::path corpus = fs::path(VEMORA_SOURCE_DIR) / "fuzz/corpus" / GetParam().target;
  std::size_t seeds = 0, read = 0;
  for (const fs::directory_entry &entry : fs::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::string failure;
    EXPECT_TRUE(roundTrips(GetParam().format, bytes, failure)) << failure;
    read += vmrfuzz::readGraph(GetParam().format, bytes).graph ? 1 : 0;
    ++seeds;
  }
  EXPECT_GT(seeds, 0u);
  EXPECT_GT(read, 0u) << "no seed is a readable graph";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ReaderRoundTrip,
    ::testing::Values(Corpus{"edgelist_reader_fuzz", GraphFormat::EdgeList},
                      Corpus{"gml_reader_fuzz", GraphFormat::Gml},
                      Corpus{"graphml_reader_fuzz", GraphFormat::Graphml},
                      Corpus{"pajek_reader_fuzz", GraphFormat::Pajek},
                      Corpus{"gexf_reader_fuzz", GraphFormat::Gexf},
                      Corpus{"dot_reader_fuzz", GraphFormat::Dot},
                      Corpus{"matrix_market_reader_fuzz", GraphFormat::MatrixMarket},
                      Corpus{"metis_reader_fuzz", GraphFormat::Metis},
                      Corpus{"json_reader_fuzz", GraphFormat::Json},
                      Corpus{"adjlist_reader_fuzz", GraphFormat::AdjList},
                      Corpus{"multiline_adjlist_reader_fuzz", GraphFormat::MultilineAdjList},
                      Corpus{"lgl_reader_fuzz", GraphFormat::Lgl}),
    [](const ::testing::TestParamInfo<Corpus> &info) { return std::string(info.param.target); });

std::string refusal(GraphFormat format, const std::string &bytes) {
  vmrfuzz::ReadOutcome outcome = vmrfuzz::readGraph(format, bytes);
  EXPECT_FALSE(outcome.graph.has_value()) << "accepted: " << vmrfuzz::printable(bytes);
  return outcome.error;
}

// A NUL byte inside a GML string made a name that the GML writer spells
// "&#0;", which reads back as those four characters: the input is refused, as
// the edge-list reader refuses NUL bytes.
TEST(GmlFuzzFinds, NulInAStringIsRefused) {
  EXPECT_EQ(refusal(GraphFormat::Gml, "graph [\n node [ id 1 label \"caf\0e\" ]\n]\n"s),
            "fuzz.gml:2: NUL byte in a string (is this a binary file?)");
  std::string failure;
  EXPECT_TRUE(roundTrips(GraphFormat::Gml, "graph [ node [ id \"a\0\" ] ]"s, failure)) << failure;
}

// An empty id gave a node the empty name, which no format writes back: GML
// took it for a missing label and named the node by its written id.
TEST(GmlFuzzFinds, EmptyIdsAreRefused) {
  EXPECT_EQ(refusal(GraphFormat::Gml, "graph [\n node [ id \"\" ]\n]\n"),
            "fuzz.gml:2: node id is empty");
  EXPECT_EQ(
      refusal(GraphFormat::Gml, "graph [\n node [ id 1 ]\n edge [ source 1\n target \"\" ]\n]\n"),
      "fuzz.gml:4: edge target is empty");
}

// GML holds a name that is not UTF-8 as its Latin-1 reading. Alone, such a
// name comes back in that reading; two names that would come back as one
// made a file with a duplicate label, which the reader (and networkx) take
// for a broken file: the writer refuses such a graph before writing.
TEST(GmlFuzzFinds, NamesThatWouldReadBackAsOneAreRefused) {
  std::string failure;
  EXPECT_TRUE(roundTrips(GraphFormat::Gml, "graph [ node [ id 1 label \"caf\xe9\" ] ]", failure))
      << failure;
  vmrfuzz::ReadOutcome read = vmrfuzz::readGraph(
      GraphFormat::Gml, "graph [ node [ id 1 label \"\xe9\" ] node [ id 2 label \"\xc3\xa9\" ] ]");
  ASSERT_TRUE(read.graph);
  vmr::graphio::NodeResult result{"community", true, {0.0, 1.0}};
  vmr::graphio::StringSink sink;
  EXPECT_THROW(vmr::graphio::writeGml(sink, *read.graph, result), vmr::graphio::OutputError);
  EXPECT_EQ(sink.text(), "");
  EXPECT_TRUE(roundTrips(GraphFormat::Gml,
                         "graph [ node [ id 1 label \"\xe9\" ] node [ id 2 label \"\xc3\xa9\" ] ]",
                         failure))
      << failure;
}

// A declared GEXF edge attribute titled "label" without values was written
// as the edges' own label, which no edge had, and so vanished: the writer
// declares such a column as an attribute.
TEST(GexfFuzzFinds, ADeclaredLabelWithoutValuesComesBack) {
  std::string failure;
  EXPECT_TRUE(roundTrips(GraphFormat::Gexf,
                         "<gexf><graph><attributes class=\"edge\"><attribute id=\"1\" "
                         "title=\"label\" type=\"string\"/></attributes><nodes><node "
                         "id=\"a\"/></nodes><edges><edge source=\"a\" target=\"a\" "
                         "weight=\"2.5\"/></edges></graph></gexf>",
                         failure))
      << failure;
}

// A weight of 200000 was written bare in its shortest form, 2e+05, which is
// no DOT numeral (they have no exponent) and was refused on reading back:
// the written weights are quoted.
TEST(DotFuzzFinds, WeightsOfEveryMagnitudeComeBack) {
  const std::string dot =
      "graph { a -- b [weight=200000]; b -- c [weight=\"1e-7\"]; c -- a [weight=.5]; }";
  ASSERT_TRUE(vmrfuzz::readGraph(GraphFormat::Dot, dot).graph);
  std::string failure;
  EXPECT_TRUE(roundTrips(GraphFormat::Dot, dot, failure)) << failure;
}

} // namespace
