// Weights read with ReadOptions::weights from a format that keeps them only
// as weights (an edge list, Pajek) are written into the graph outputs
// (GraphML, GML, GEXF) and read back from them as the same weights.
#include "graphio/GraphFile.h"
#include "graphio/edgelist/EdgeListReader.h"
#include "graphio/gml/GmlReader.h"
#include "graphio/output/Sink.h"
#include "graphio/pajek/PajekReader.h"
#include "graphio/xml/GexfReader.h"
#include "graphio/xml/GraphmlReader.h"
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

namespace {

using clitest::weightsOf;
using vmr::graphio::LoadedGraph;
using vmr::graphio::OutputFormat;
using vmr::graphio::ReadOptions;

TEST(WrittenWeights, WeightsReadComeBackFromEveryGraphOutput) {
  ReadOptions weights;
  weights.weights = true;
  vmr::graphio::EdgeListParser parser("g.edges", nullptr, weights);
  const std::string edges = "a b 1.5\nb c 2\nc a 0.25\n";
  parser.feed(edges.data(), edges.size());
  const LoadedGraph fromEdgeList = parser.finish();
  const LoadedGraph fromPajek = vmr::graphio::readPajek(
      "*Vertices 3\n1 a\n2 b\n3 c\n*Edges\n1 2 1.5\n2 3 2\n3 1 0.25\n", "g.net", nullptr, weights);
  // One weight per edge in input order. All three are exact in binary, so they can be compared for
  // equality.
  const std::vector<double> expected = {1.5, 2.0, 0.25};
  for (const LoadedGraph *read : {&fromEdgeList, &fromPajek}) {
    // Checks the first reading by itself, so that a mismatch further down points to the writer or
    // to the reading back.
    ASSERT_EQ(weightsOf(*read), expected);
    // One value for each of the nodes a, b and c. The writers need a result to write, but the test
    // looks at the weights alone.
    const vmr::graphio::NodeResult result{"community", true, {0.0, 0.0, 1.0}};
    for (OutputFormat format : {OutputFormat::Graphml, OutputFormat::Gml, OutputFormat::Gexf}) {
      SCOPED_TRACE(static_cast<int>(format));
      vmr::graphio::StringSink sink;
      vmr::graphio::writeResult(sink, format, *read, result);
      // The last branch takes whatever is neither GraphML nor GML, so a format added to the list
      // above needs its own branch here. The weights option is needed again to get weights from
      // the written file.
      const LoadedGraph back = format == OutputFormat::Graphml
                                   ? vmr::graphio::readGraphml(sink.text(), "w", nullptr, weights)
                               : format == OutputFormat::Gml
                                   ? vmr::graphio::readGml(sink.text(), "w", nullptr, weights)
                                   : vmr::graphio::readGexf(sink.text(), "w", nullptr, weights);
      EXPECT_EQ(weightsOf(back), expected) << sink.text();
    }
  }
}

} // namespace
