// vmr::Adjacency, the host graph's per-node entry list: entries kept in order
// across the switch from the two inline slots to a heap block and across
// every growth of the block, order-keeping removal, and moves (a node leaving
// the middle of a graph moves every adjacency after it).
#include "core/Adjacency.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using vmr::Adjacency;
using vmr::edge;
using vmr::node;

namespace {

// Entry i of the lists these tests build: other end 1000 + i, edge i.
void fill(Adjacency &a, unsigned int count) {
  for (unsigned int i = 0; i < count; ++i)
    a.push_back(node(1000 + i), edge(i));
}

std::vector<unsigned int> opposites(const Adjacency &a) {
  std::vector<unsigned int> ids;
  for (unsigned int i = 0; i < a.size(); ++i)
    ids.push_back(a.opposites()[i].id);
  return ids;
}

std::vector<unsigned int> edges(const Adjacency &a) {
  std::vector<unsigned int> ids;
  for (unsigned int i = 0; i < a.size(); ++i)
    ids.push_back(a.edges()[i].id);
  return ids;
}

std::vector<unsigned int> expectedOpposites(std::vector<unsigned int> edgeIds) {
  for (unsigned int &id : edgeIds)
    id += 1000;
  return edgeIds;
}

std::vector<unsigned int> range(unsigned int count) {
  std::vector<unsigned int> ids;
  for (unsigned int i = 0; i < count; ++i)
    ids.push_back(i);
  return ids;
}

class AdjacencySizes : public ::testing::TestWithParam<unsigned int> {};

TEST_P(AdjacencySizes, KeepsEveryEntryInOrder) {
  Adjacency a;
  for (unsigned int i = 0; i < GetParam(); ++i) {
    a.push_back(node(1000 + i), edge(i));
    ASSERT_EQ(edges(a), range(i + 1)) << "after entry " << i;
    ASSERT_EQ(opposites(a), expectedOpposites(range(i + 1)));
  }
  EXPECT_EQ(a.empty(), GetParam() == 0);
}

TEST_P(AdjacencySizes, RemovesKeepingTheOrderOfTheRest) {
  Adjacency a;
  fill(a, GetParam());
  a.removeIf([](edge e) { return e.id % 3 == 1; });
  std::vector<unsigned int> kept;
  for (unsigned int i : range(GetParam()))
    if (i % 3 != 1)
      kept.push_back(i);
  EXPECT_EQ(edges(a), kept);
  EXPECT_EQ(opposites(a), expectedOpposites(kept));
  // The freed room is used again.
  a.push_back(node(7), edge(70));
  EXPECT_EQ(a.edges()[a.size() - 1].id, 70u);
  EXPECT_EQ(a.opposites()[a.size() - 1].id, 7u);
}

TEST_P(AdjacencySizes, MovesLeaveTheSourceEmptyAndReusable) {
  Adjacency a;
  fill(a, GetParam());
  Adjacency b(std::move(a));
  EXPECT_EQ(edges(b), range(GetParam()));
  EXPECT_TRUE(a.empty());
  fill(a, 3);
  EXPECT_EQ(edges(a), range(3));

  Adjacency c;
  fill(c, 5);
  c = std::move(b);
  EXPECT_EQ(edges(c), range(GetParam()));
  EXPECT_EQ(opposites(c), expectedOpposites(range(GetParam())));
  EXPECT_TRUE(b.empty());
  Adjacency &same = c;
  c = std::move(same); // self-move keeps the entries
  EXPECT_EQ(edges(c), range(GetParam()));
}

// 0, the inline slots, the first block and several growths of it.
INSTANTIATE_TEST_SUITE_P(Counts, AdjacencySizes,
                         ::testing::Values(0u, 1u, 2u, 3u, 4u, 5u, 17u, 100u),
                         [](const ::testing::TestParamInfo<unsigned int> &info) {
                           return "Entries" + std::to_string(info.param);
                         });

TEST(Adjacency, ErasingFromAVectorMovesTheOthersIntact) {
  std::vector<Adjacency> lists(6);
  for (unsigned int k = 0; k < lists.size(); ++k)
    fill(lists[k], k * 2); // inline and heap ones mixed
  lists.erase(lists.begin() + 1);
  lists.emplace_back(); // may reallocate: every list moves again
  for (unsigned int k = 0; k + 1 < lists.size(); ++k)
    EXPECT_EQ(edges(lists[k]), range(k == 0 ? 0 : (k + 1) * 2)) << "list " << k;
  EXPECT_TRUE(lists.back().empty());
}

} // namespace
