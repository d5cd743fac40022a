// Community tables as partitions: of a graph's nodes and of another
// table's, matched by name, every mismatch named.
#include "analysis/partition/TableMatching.h"
#include "graphio/Errors.h"
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

using clitest::edgeList;
using vmr::graphio::InputError;

// Each table numbers its labels in the order its own rows first bring them, and the result lists
// both tables in the node order of the first. In a, the labels 1, 1, 2 become 0, 0, 1.
TEST(TableMatching, TablesAreMatchedByNameInAnyOrder) {
  vmr::graphio::CommunityTable a =
      vmr::graphio::parseCommunityTable("node\tc\nx\t1\ny\t1\nz\t2\n", "a.tsv");
  vmr::graphio::CommunityTable b =
      vmr::graphio::parseCommunityTable("node,c\nz,q\nx,p\ny,q\n", "b.csv");
  auto matched = vmr::analysis::matchTables(a, b);
  EXPECT_EQ(matched.first, (std::vector<unsigned int>{0, 0, 1}));
  // b's communities in a's node order: x p, y q, z q (p is 1, q is 0 in b).
  EXPECT_EQ(matched.second, (std::vector<unsigned int>{1, 0, 0}));

  vmr::graphio::CommunityTable extra =
      vmr::graphio::parseCommunityTable("node\tc\nx\t1\ny\t1\nz\t2\nw\t2\n", "c.tsv");
  vmr::graphio::CommunityTable fewer =
      vmr::graphio::parseCommunityTable("node\tc\nx\t1\nz\t2\n", "d.tsv");
  for (auto [first, second, message] :
       {std::tuple{&a, &extra, "c.tsv:5: node 'w' is not in a.tsv"},
        std::tuple{&extra, &a, "c.tsv:5: node 'w' is not in a.tsv"},
        std::tuple{&a, &fewer, "a.tsv:3: node 'y' is not in d.tsv"}}) {
    try {
      vmr::analysis::matchTables(*first, *second);
      // Reached only when nothing was thrown, so a mismatch that goes unnoticed fails too.
      ADD_FAILURE() << message;
    } catch (const InputError &e) {
      EXPECT_EQ(e.describe(), message);
    }
  }
}

TEST(TableMatching, GraphNodesTakeTheirCommunitiesAndMismatchesAreNamed) {
  auto g = edgeList("a b\nb c\n");
  vmr::graphio::CommunityTable t =
      vmr::graphio::parseCommunityTable("node\tc\nc\t9\nb\t7\na\t7\n", "t.tsv");
  auto communities = vmr::analysis::communitiesOfGraph(g, t, "g.edges");
  // Here the numbering follows the graph's node order a, b, c and not the rows: label 9 comes
  // first in the table but is met last, at c, and gets number 1.
  EXPECT_EQ(communities.of, (std::vector<unsigned int>{0, 0, 1}));
  EXPECT_EQ(communities.labels, (std::vector<std::string>{"7", "9"}));

  // A node the table lacks has no row to point at, so that message carries the file name without a
  // line.
  for (auto [text, message] :
       {std::pair{"node\tc\na\t1\nb\t1\n", "t.tsv: node 'c' of g.edges is not in the table"},
        std::pair{"node\tc\na\t1\nb\t1\nc\t1\nd\t2\n", "t.tsv:5: node 'd' is not in g.edges"}}) {
    try {
      vmr::analysis::communitiesOfGraph(g, vmr::graphio::parseCommunityTable(text, "t.tsv"),
                                        "g.edges");
      ADD_FAILURE() << message;
    } catch (const InputError &e) {
      EXPECT_EQ(e.describe(), message);
    }
  }
}
