// The store's dense array: growth at either end keeps every slot where it
// was, whatever the order of the writes, and clearing leaves a usable empty
// array. Checked against std::deque over seeded random push sequences.
#include <vemora/DoubleEndedArray.h>

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

namespace {

template <typename T>
void expectSame(const vmr::DoubleEndedArray<T> &array, const std::deque<T> &model) {
  ASSERT_EQ(array.size(), model.size());
  EXPECT_EQ(array.empty(), model.empty());
  EXPECT_EQ(std::size_t(array.end() - array.begin()), model.size());
  for (std::size_t k = 0; k < model.size(); ++k)
    ASSERT_EQ(array[k], model[k]) << "slot " << k;
  EXPECT_TRUE(std::equal(array.begin(), array.end(), model.begin()));
}

TEST(DoubleEndedArray, StartsEmpty) {
  vmr::DoubleEndedArray<double> array;
  EXPECT_TRUE(array.empty());
  EXPECT_EQ(array.size(), 0u);
  EXPECT_EQ(array.begin(), array.end());
}

// Runs of pushes at one end then the other cross many re-makes of the block
// from both sides.
TEST(DoubleEndedArray, RandomPushesAtBothEndsMatchADeque) {
  for (unsigned int seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> runLength(1, 40);
    vmr::DoubleEndedArray<double> array;
    std::deque<double> model;
    double next = 0.0;
    for (int run = 0; run < 200; ++run) {
      const bool front = generator() % 2 == 0;
      for (int k = runLength(generator); k > 0; --k) {
        next += 1.0;
        if (front) {
          array.push_front(next);
          model.push_front(next);
        } else {
          array.push_back(next);
          model.push_back(next);
        }
      }
      if (run % 20 == 0)
        expectSame(array, model);
    }
    expectSame(array, model);
  }
}

TEST(DoubleEndedArray, WritesThroughTheIndexStay) {
  vmr::DoubleEndedArray<bool> array;
  std::deque<bool> model;
  for (int k = 0; k < 50; ++k) {
    array.push_back(false);
    model.push_back(false);
  }
  for (std::size_t k = 0; k < 50; k += 3) {
    array[k] = true;
    model[k] = true;
  }
  for (int k = 0; k < 30; ++k) {
    array.push_front(k % 2 == 0);
    model.push_front(k % 2 == 0);
  }
  expectSame(array, model);
}

TEST(DoubleEndedArray, ClearLeavesAUsableEmptyArray) {
  vmr::DoubleEndedArray<double> array;
  for (int k = 0; k < 100; ++k)
    array.push_front(k);
  array.clear();
  EXPECT_TRUE(array.empty());
  EXPECT_EQ(array.begin(), array.end());
  array.push_back(7.0);
  array.push_front(6.0);
  expectSame(array, std::deque<double>{6.0, 7.0});
}

} // namespace
