// The value iterators of the store: which indices the dense and the sparse
// walk yield for equal and not-equal queries, in which order, the values
// nextValue hands out, the refused query for the default, and NaN in the
// double store. A seeded random run checks both forms against a plain model.
#include "tests/support/mutable_container_access.h"

#include <vemora/DataSet.h>
#include <vemora/IteratorValue.h>
#include <vemora/MutableContainer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

using vmr::MutableContainer;
using A = vmr::MutableContainerTestAccess;
using vmr_test::Values;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// Walks an iterator to its end, in its own order.
std::vector<unsigned int> drain(vmr::Iterator<unsigned int> *it) {
  std::vector<unsigned int> indices;
  // findAll hands its iterator to the caller, and this deletes it on return. The refused query
  // returns null, which must not be passed in here, as the loop calls the iterator without a
  // check.
  std::unique_ptr<vmr::Iterator<unsigned int>> owner(it);
  while (it->hasNext())
    indices.push_back(it->next());
  return indices;
}

// Used where the order of the walk is not part of the expectation. The set would silently swallow
// an index that came twice, so the sizes are compared before the order is given up.
std::set<unsigned int> drainSet(vmr::Iterator<unsigned int> *it) {
  std::vector<unsigned int> indices = drain(it);
  std::set<unsigned int> unique(indices.begin(), indices.end());
  EXPECT_EQ(unique.size(), indices.size()) << "an index came twice";
  return unique;
}

// Walks with nextValue, collecting index and value.
template <typename T>
std::vector<std::pair<unsigned int, T>> drainValues(vmr::Iterator<unsigned int> *it) {
  std::unique_ptr<vmr::Iterator<unsigned int>> owner(it);
  auto *values = dynamic_cast<vmr::IteratorValue *>(it);
  EXPECT_NE(values, nullptr);
  std::vector<std::pair<unsigned int, T>> found;
  // A null iterator and one without nextValue both end here, with the failure already recorded and
  // an empty result for the caller.
  if (values == nullptr)
    return found;
  // One holder serves the whole walk and is overwritten at each step, so its value is copied into
  // the result before the next call.
  vmr::TypedValueContainer<T> holder;
  while (values->hasNext()) {
    unsigned int index = values->nextValue(holder);
    found.emplace_back(index, holder.value);
  }
  return found;
}

template <typename T> class Iterators : public testing::Test {
protected:
  static constexpr T def = Values<T>::def;
  static constexpr T other = Values<T>::other;

  // other at 3 and 5: dense over 3..5.
  static void denseThreeFive(MutableContainer<T> &store) {
    store.set(3, other);
    store.set(5, other);
    ASSERT_EQ(A::state(store), A::VECT);
    // Indices 3 to 5 need three slots. The one at 4 was never written and holds the default, which
    // the not-equal queries below rely on.
    ASSERT_EQ(A::arraySize(store), 3u);
  }
  // The same values in the sparse form, bounds [3, 100].
  static void sparseThreeFive(MutableContainer<T> &store) {
    // The write at 100 stretches the range far enough for the sparse form. Resetting it removes
    // the value but neither narrows the bounds nor brings the dense form back, so 3 and 5 end up
    // as the stored entries within [3, 100].
    store.set(3, other);
    store.set(100, other);
    store.set(100, def);
    store.set(5, other);
    ASSERT_EQ(A::state(store), A::HASH);
    ASSERT_EQ(A::minIndex(store), 3u);
    ASSERT_EQ(A::maxIndex(store), 100u);
  }
};

using StoreTypes = testing::Types<bool, double>;
class TypeNames {
public:
  template <typename T> static std::string GetName(int) { return Values<T>::name; }
};
TYPED_TEST_SUITE(Iterators, StoreTypes, TypeNames);

TYPED_TEST(Iterators, FreshStore) {
  MutableContainer<TypeParam> store;
  // A query for elements equal to the default is refused with a null pointer, as opposed to a
  // valid iterator that yields nothing. Callers must tell the two apart before walking.
  EXPECT_EQ(store.findAll(this->def, true), nullptr);
  EXPECT_TRUE(drain(store.findAll(this->other, true)).empty());
  EXPECT_TRUE(drain(store.findAll(this->def, false)).empty());
  EXPECT_TRUE(drain(store.findAll(this->other, false)).empty());
}

TYPED_TEST(Iterators, DenseYieldsAscendingAndSeesDefaultSlots) {
  MutableContainer<TypeParam> store;
  this->denseThreeFive(store);
  EXPECT_EQ(drain(store.findAll(this->other, true)), (std::vector<unsigned int>{3, 5}));
  EXPECT_EQ(drain(store.findAll(this->def, false)), (std::vector<unsigned int>{3, 5}));
  // The in-range slot holding the default differs from other.
  EXPECT_EQ(drain(store.findAll(this->other, false)), (std::vector<unsigned int>{4}));
  EXPECT_EQ(store.findAll(this->def, true), nullptr);
}

TYPED_TEST(Iterators, DenseAfterResetsSkipsResetSlots) {
  MutableContainer<TypeParam> store;
  for (unsigned int i = 0; i <= 9; ++i)
    store.set(i, this->other);
  // The resets cover both ends of the range and two neighbours in its middle, so the walk has to
  // skip at its start, at its end and over more than one slot in a row.
  for (unsigned int i : {0u, 4u, 5u, 9u})
    store.set(i, this->def);
  ASSERT_EQ(A::state(store), A::VECT);
  const std::vector<unsigned int> expected{1, 2, 3, 6, 7, 8};
  EXPECT_EQ(drain(store.findAll(this->def, false)), expected);
  EXPECT_EQ(drain(store.findAll(this->other, true)), expected);
  // Indices 0 and 9 are still reported, so resetting the outermost slots has not shrunk the dense
  // range.
  EXPECT_EQ(drain(store.findAll(this->other, false)), (std::vector<unsigned int>{0, 4, 5, 9}));
}

TYPED_TEST(Iterators, SparseYieldsStoredEntriesOnly) {
  MutableContainer<TypeParam> store;
  this->sparseThreeFive(store);
  EXPECT_EQ(drainSet(store.findAll(this->other, true)), (std::set<unsigned int>{3, 5}));
  EXPECT_EQ(drainSet(store.findAll(this->def, false)), (std::set<unsigned int>{3, 5}));
  // The dense form yields index 4 for this query, whereas here that index has no entry to visit.
  // The answer to a not-equal query for a non-default value thus depends on the form the store is
  // in.
  EXPECT_TRUE(drain(store.findAll(this->other, false)).empty());
  EXPECT_EQ(store.findAll(this->def, true), nullptr);
}

TYPED_TEST(Iterators, EmptiedSparseStoreYieldsNothing) {
  MutableContainer<TypeParam> store;
  store.set(5, this->other);
  store.set(5, this->def);
  // The second write lands away from the first, already reset one, and the store ends up sparse
  // with no entries left. Both queries must still return an iterator, and that iterator must be
  // empty.
  store.set(20, this->other);
  store.set(20, this->def);
  ASSERT_EQ(A::state(store), A::HASH);
  EXPECT_TRUE(drain(store.findAll(this->other, true)).empty());
  EXPECT_TRUE(drain(store.findAll(this->def, false)).empty());
}

TYPED_TEST(Iterators, NextValueFillsTheHolderInBothForms) {
  for (bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse" : "dense");
    MutableContainer<TypeParam> store;
    if (sparse)
      this->sparseThreeFive(store);
    else
      this->denseThreeFive(store);
    auto found = drainValues<TypeParam>(store.findAll(this->def, false));
    std::map<unsigned int, TypeParam> byIndex(found.begin(), found.end());
    // The size is checked on the vector, because the map would merge an index that was reported
    // twice.
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(byIndex, (std::map<unsigned int, TypeParam>{{3, this->other}, {5, this->other}}));
    if (!sparse) {
      // Dense not-equal walk: the default slot comes with the default.
      EXPECT_EQ((drainValues<TypeParam>(store.findAll(this->other, false))),
                (std::vector<std::pair<unsigned int, TypeParam>>{{4, this->def}}));
    }
  }
}

TEST(IteratorsBool, NextValueMixedWithNext) {
  MutableContainer<bool> store;
  for (unsigned int i : {2u, 4u, 6u, 8u})
    store.set(i, true);
  std::unique_ptr<vmr::Iterator<unsigned int>> it(store.findAll(false, false));
  auto *values = dynamic_cast<vmr::IteratorValue *>(it.get());
  ASSERT_NE(values, nullptr);
  vmr::TypedValueContainer<bool> holder(false);
  ASSERT_TRUE(values->hasNext());
  EXPECT_EQ(values->nextValue(holder), 2u);
  EXPECT_TRUE(holder.value);
  EXPECT_EQ(values->next(), 4u);
  // next does not touch the holder, so it still has the true from index 2. Clearing it ensures
  // that the true checked below comes from index 6. Both calls advance the same position, giving
  // 2, 4, 6, 8 without a gap or a repeat.
  holder.value = false;
  EXPECT_EQ(values->nextValue(holder), 6u);
  EXPECT_TRUE(holder.value);
  EXPECT_EQ(values->next(), 8u);
  EXPECT_FALSE(values->hasNext());
}

// Distinct double values: equal queries pick one value, the not-equal query
// for the default picks all, each with its own value.
TEST(IteratorsDouble, EqualQueryPicksOneValueInBothForms) {
  for (bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse" : "dense");
    MutableContainer<double> store;
    // 2.5 appears at two indices that are not neighbours, so an equal query has to go on after its
    // first match.
    const std::map<unsigned int, double> values{{1, 2.5}, {2, -1.0}, {4, 2.5}, {7, 8.0}};
    for (const auto &[i, v] : values)
      store.set(i, v);
    if (sparse) {
      // Writing far away and resetting at once switches the form without changing which values are
      // stored, so both rounds can expect the same results.
      store.set(1000, 1.0);
      store.set(1000, 0.0);
    }
    ASSERT_EQ(A::state(store), sparse ? A::HASH : A::VECT);
    EXPECT_EQ(drainSet(store.findAll(2.5, true)), (std::set<unsigned int>{1, 4}));
    EXPECT_EQ(drainSet(store.findAll(8.0, true)), (std::set<unsigned int>{7}));
    EXPECT_TRUE(drain(store.findAll(3.0, true)).empty());
    auto found = drainValues<double>(store.findAll(0.0, false));
    EXPECT_EQ((std::map<unsigned int, double>(found.begin(), found.end())), values);
    EXPECT_EQ(found.size(), values.size());
  }
}

TEST(IteratorsDouble, NaNEqualsNothingButIsNonDefault) {
  for (bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse" : "dense");
    MutableContainer<double> store;
    store.set(2, NaN);
    store.set(4, 1.0);
    store.set(6, NaN);
    if (sparse) {
      store.set(1000, 1.0);
      store.set(1000, 0.0);
    }
    ASSERT_EQ(A::state(store), sparse ? A::HASH : A::VECT);
    // NaN is not the default, so the query is made, and matches nothing.
    vmr::Iterator<unsigned int> *nan = store.findAll(NaN, true);
    ASSERT_NE(nan, nullptr);
    EXPECT_TRUE(drain(nan).empty());
    auto found = drainValues<double>(store.findAll(0.0, false));
    std::map<unsigned int, double> byIndex(found.begin(), found.end());
    ASSERT_EQ(found.size(), 3u);
    // The entries are checked one by one, because comparing whole maps would fail on NaN even when
    // it is right.
    EXPECT_TRUE(std::isnan(byIndex[2]));
    EXPECT_EQ(byIndex[4], 1.0);
    EXPECT_TRUE(std::isnan(byIndex[6]));
  }
}

TEST(IteratorsDouble, NaNDefaultIsNeverRefused) {
  MutableContainer<double> store;
  store.setAll(NaN);
  store.set(3, 1.0);
  // Writing the default normally stores nothing, but NaN never compares equal to the NaN default,
  // so this write counts as a value. That is why index 4 appears in the not-equal walk below.
  store.set(4, NaN);
  vmr::Iterator<unsigned int> *it = store.findAll(NaN, true);
  ASSERT_NE(it, nullptr);
  EXPECT_TRUE(drain(it).empty());
  // Every slot differs from a NaN default.
  EXPECT_EQ(drain(store.findAll(NaN, false)), (std::vector<unsigned int>{3, 4}));
}

// Random writes (seeded), compared with a model after each batch: the
// non-default query and an equal query must give exactly the model's
// indices, whichever form the store is in at that moment.
TEST(IteratorsModel, RandomWritesMatchTheModelInEveryForm) {
  // The fixed seed makes a failing batch come back on the next run.
  std::mt19937 generator(20240611u);
  // The spreads steer the form: 17 possible indices fill up quickly and stay close together, while
  // 5001 leave wide gaps for the 1000 writes made in 40 batches of 25.
  for (unsigned int spread : {16u, 200u, 5000u}) {
    SCOPED_TRACE(spread);
    MutableContainer<double> store;
    std::map<unsigned int, double> model;
    std::set<int> formsSeen;
    std::uniform_int_distribution<unsigned int> index(0, spread);
    // About one write in four is a reset, so entries also disappear and the model has to erase
    // them, not store a zero.
    std::uniform_int_distribution<int> value(0, 3); // 0 is the default
    for (int batch = 0; batch < 40; ++batch) {
      for (int k = 0; k < 25; ++k) {
        const unsigned int i = index(generator);
        const double v = value(generator);
        store.set(i, v);
        if (v == 0.0)
          model.erase(i);
        else
          model[i] = v;
      }
      // The form is noted after every batch, as it may change while the store fills up.
      formsSeen.insert(A::state(store));
      std::set<unsigned int> nonDefault, twos;
      for (const auto &[i, v] : model) {
        nonDefault.insert(i);
        if (v == 2.0)
          twos.insert(i);
      }
      ASSERT_EQ(drainSet(store.findAll(0.0, false)), nonDefault) << "batch " << batch;
      ASSERT_EQ(drainSet(store.findAll(2.0, true)), twos) << "batch " << batch;
      ASSERT_EQ(store.numberOfNonDefaultValues(), model.size()) << "batch " << batch;
    }
    // Only the two extreme spreads must show a particular form. For 200 neither is demanded, and
    // the results have to match in either.
    if (spread == 5000u) {
      EXPECT_TRUE(formsSeen.count(A::HASH));
    }
    if (spread == 16u) {
      EXPECT_TRUE(formsSeen.count(A::VECT));
    }
  }
}

} // namespace
