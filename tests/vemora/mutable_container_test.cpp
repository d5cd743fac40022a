// The value store: which form (dense array or sparse map) a sequence of
// writes leaves, with its bounds and count; reads against a plain model of
// the writes; defaults, set-all, the notDefault flag; NaN in the double
// store; and the error line plus fallback of every operation guarding the
// form.
#include "tests/support/mutable_container_access.h"

#include <vemora/MutableContainer.h>
#include <vemora/Streams.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <iostream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using vmr::MutableContainer;
using A = vmr::MutableContainerTestAccess;
using vmr_test::Values;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// Same value, a NaN matching a NaN: what a read must give back.
bool same(bool a, bool b) {
  return a == b;
}
bool same(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || a == b;
}

// ---------------------------------------------------------------------------
// Form, bounds and count after a sequence of writes.

template <typename T> struct Write {
  unsigned int index;
  T value;
};

template <typename T> struct FormCase {
  const char *name;
  std::vector<Write<T>> writes;
  int form;
  unsigned int minIndex;
  unsigned int maxIndex;
  unsigned int count;
  std::size_t size; // array slots when dense, map entries when sparse
};

template <typename T> std::ostream &operator<<(std::ostream &os, const FormCase<T> &c) {
  return os << c.name;
}

template <typename T> std::string caseName(const testing::TestParamInfo<FormCase<T>> &info) {
  return info.param.name;
}

template <typename T> void checkForm(const FormCase<T> &c) {
  MutableContainer<T> store;
  const T def = store.getDefault();
  std::map<unsigned int, T> model;
  for (const Write<T> &w : c.writes) {
    store.set(w.index, w.value);
    model[w.index] = w.value;
  }

  EXPECT_EQ(A::state(store), c.form);
  EXPECT_EQ(A::minIndex(store), c.minIndex);
  EXPECT_EQ(A::maxIndex(store), c.maxIndex);
  EXPECT_EQ(store.numberOfNonDefaultValues(), c.count);
  EXPECT_FALSE(A::compressing(store));
  if (c.form == A::VECT) {
    ASSERT_TRUE(A::hasArray(store));
    EXPECT_FALSE(A::hasMap(store));
    EXPECT_EQ(A::arraySize(store), c.size);
  } else {
    ASSERT_TRUE(A::hasMap(store));
    EXPECT_FALSE(A::hasArray(store));
    EXPECT_EQ(A::mapSize(store), c.size);
  }

  // Every written index reads its last value, its neighbours that were never
  // written read the default, and notDefault tells the two apart.
  for (const auto &[index, value] : model) {
    const bool notDefault = !vmr::StoredType<T>::equal(value, def);
    bool flag = !notDefault;
    EXPECT_TRUE(same(store.get(index), value)) << "index " << index;
    EXPECT_TRUE(same(store.get(index, flag), value)) << "index " << index;
    EXPECT_EQ(flag, notDefault) << "index " << index;
    for (unsigned int near : {index - 1, index + 1}) {
      if (near == UINT_MAX || model.count(near))
        continue;
      flag = true;
      EXPECT_TRUE(same(store.get(near), def)) << "index " << near;
      EXPECT_TRUE(same(store.get(near, flag), def)) << "index " << near;
      EXPECT_FALSE(flag) << "index " << near;
    }
  }
}

constexpr bool T = true;
constexpr bool F = false;

std::vector<Write<bool>> trues(std::vector<unsigned int> indices) {
  std::vector<Write<bool>> writes;
  for (unsigned int i : indices)
    writes.push_back({i, T});
  return writes;
}

std::vector<Write<bool>> operator+(std::vector<Write<bool>> a, const std::vector<Write<bool>> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<unsigned int> range(unsigned int first, unsigned int last, unsigned int step = 1) {
  std::vector<unsigned int> indices;
  for (unsigned int i = first; i <= last; i += step)
    indices.push_back(i);
  return indices;
}

std::vector<Write<bool>> falses(std::vector<unsigned int> indices) {
  std::vector<Write<bool>> writes;
  for (unsigned int i : indices)
    writes.push_back({i, F});
  return writes;
}

// bool: default false, ratio 1/13, so a span s keeps the dense form with at
// least s/13 values and regains it above 1.5 * s/13.
const FormCase<bool> boolCases[] = {
    {"FirstWriteIsDense", trues({0}), A::VECT, 0, 0, 1, 1},
    {"FarWriteTurnsSparse", trues({0, 100}), A::HASH, 0, 100, 2, 2},
    {"SparseHoldsInsideHysteresis", trues({0, 100}) + trues(range(7, 70, 7)), A::HASH, 0, 100, 12,
     12},
    {"SparseTurnsDenseAboveHysteresis", trues({0, 100}) + trues(range(7, 77, 7)), A::VECT, 0, 100,
     13, 101},
    {"SpanOfTenIsNeverEvaluated", trues({0, 9}), A::VECT, 0, 9, 2, 10},
    {"SpanOfElevenStaysDense", trues({0, 10}), A::VECT, 0, 10, 2, 11},
    {"CountEqualToLimitStaysDense", trues({0, 12}), A::VECT, 0, 12, 2, 13},
    {"CountBelowLimitTurnsSparse", trues({0, 13}), A::HASH, 0, 13, 2, 2},
    {"CountBeforeWriteIsCompared", trues({0, 1, 25}), A::VECT, 0, 25, 3, 26},
    {"CountAtHysteresisBoundStaysSparse", trues({0, 25, 5, 10}), A::HASH, 0, 25, 4, 4},
    {"CountAboveHysteresisBoundTurnsDense", trues({0, 25, 5, 10, 15}), A::VECT, 0, 25, 5, 26},
    {"EmptyingSwitchThenStore", trues({5}) + falses({5}) + trues({20}), A::HASH, 20, 20, 1, 1},
    {"DenseReturnsFromEmptiedSparse", trues({5}) + falses({5}) + trues(range(20, 31)), A::VECT, 20,
     31, 12, 12},
    {"GrowsAtTheFront", trues({5, 3}), A::VECT, 3, 5, 2, 3},
    {"FrontWriteOfSpanElevenStaysDense", trues({10, 0}), A::VECT, 0, 10, 2, 11},
    {"ResetsKeepTheArray", trues(range(0, 10)) + falses(range(0, 10)), A::VECT, 0, 10, 0, 11},
    {"DefaultWriteOutsideChangesNothing", trues({0}) + falses({1000}), A::VECT, 0, 0, 1, 1},
    {"DefaultWriteOnEmptyChangesNothing", falses({7}), A::VECT, UINT_MAX, UINT_MAX, 0, 0},
    {"SparseResetKeepsBounds", trues({0, 100}) + falses({100}), A::HASH, 0, 100, 1, 1},
    {"SwitchToSparseTightensBounds", trues(range(0, 10)) + falses(range(0, 9)) + trues({40}),
     A::HASH, 10, 40, 2, 2},
    {"SparseBoundsWiden", trues({0, 100, 200}), A::HASH, 0, 200, 3, 3},
    {"SpanNearTopIsUnsigned", trues({0, 4294967294u}), A::HASH, 0, 4294967294u, 2, 2},
    {"FrontSpanNearTopIsUnsigned", trues({4294967294u, 0}), A::HASH, 0, 4294967294u, 2, 2},
};

class BoolForm : public testing::TestWithParam<FormCase<bool>> {};
TEST_P(BoolForm, FormBoundsCountAndReads) {
  checkForm(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Writes, BoolForm, testing::ValuesIn(boolCases), caseName<bool>);

std::vector<Write<double>> ones(std::vector<unsigned int> indices) {
  std::vector<Write<double>> writes;
  for (unsigned int i : indices)
    writes.push_back({i, 1.0});
  return writes;
}

std::vector<Write<double>> operator+(std::vector<Write<double>> a,
                                     const std::vector<Write<double>> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// double: default 0, ratio 1/4 (span 16: dense from 4 values, back to dense
// above 6). Where the bool store would stay dense, this one turns sparse.
const FormCase<double> doubleCases[] = {
    {"SpanOfElevenTurnsSparse", ones({0, 10}), A::HASH, 0, 10, 2, 2},
    {"SpanOfTenIsNeverEvaluated", ones({0, 9}), A::VECT, 0, 9, 2, 10},
    {"CountEqualToLimitStaysDense", ones({0, 1, 2, 3, 15}), A::VECT, 0, 15, 5, 16},
    {"CountBelowLimitTurnsSparse", ones({0, 1, 2, 15}), A::HASH, 0, 15, 4, 4},
    {"CountAtHysteresisBoundStaysSparse", ones({0, 1, 2, 15, 3, 4, 5}), A::HASH, 0, 15, 7, 7},
    {"CountAboveHysteresisBoundTurnsDense", ones({0, 1, 2, 15, 3, 4, 5, 6}), A::VECT, 0, 15, 8, 16},
    {"OverwriteKeepsCount", {{3, 1.5}, {3, 2.5}}, A::VECT, 3, 3, 1, 1},
    {"SparseOverwriteKeepsCount", {{0, 1.5}, {40, 1.5}, {40, 2.5}}, A::HASH, 0, 40, 2, 2},
    {"NaNIsStored", {{3, NaN}}, A::VECT, 3, 3, 1, 1},
    {"NaNOverNaNKeepsCount", {{3, NaN}, {3, NaN}}, A::VECT, 3, 3, 1, 1},
    {"NaNIsResetByTheDefault", {{3, NaN}, {3, 0.0}}, A::VECT, 3, 3, 0, 1},
    {"SparseNaNOverNaNStaysStored", {{0, NaN}, {40, NaN}, {40, NaN}}, A::HASH, 0, 40, 2, 2},
    {"NaNCarriedIntoSparse", std::vector<Write<double>>{{0, NaN}, {1, 2.0}} + ones({40}), A::HASH,
     0, 40, 3, 3},
    {"NaNCarriedBackIntoDense",
     std::vector<Write<double>>{{0, NaN}, {1, 2.0}} + ones({40}) + ones(range(2, 15)), A::VECT, 0,
     40, 17, 41},
    {"NegativeZeroIsTheDefault", {{3, -0.0}}, A::VECT, UINT_MAX, UINT_MAX, 0, 0},
};

class DoubleForm : public testing::TestWithParam<FormCase<double>> {};
TEST_P(DoubleForm, FormBoundsCountAndReads) {
  checkForm(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Writes, DoubleForm, testing::ValuesIn(doubleCases), caseName<double>);

// ---------------------------------------------------------------------------
// Behaviour shared by the bool and double stores: def is the store's initial
// default, other a second value.

template <typename T> class Store : public testing::Test {
protected:
  static constexpr T def = Values<T>::def;
  static constexpr T other = Values<T>::other;

  // Dense store of indices 0..9 (a span never evaluated) where only 0 and 9
  // hold other.
  static void fillEnds(MutableContainer<T> &store) {
    store.set(0, other);
    store.set(9, other);
    ASSERT_EQ(A::state(store), A::VECT);
    ASSERT_EQ(A::arraySize(store), 10u);
  }
  // Sparse store holding other at 0 and 100.
  static void fillSparse(MutableContainer<T> &store) {
    store.set(0, other);
    store.set(100, other);
    ASSERT_EQ(A::state(store), A::HASH);
  }
};

using StoreTypes = testing::Types<bool, double>;
class TypeNames {
public:
  template <typename T> static std::string GetName(int) { return Values<T>::name; }
};
TYPED_TEST_SUITE(Store, StoreTypes, TypeNames);

TYPED_TEST(Store, FreshStoreIsEmptyAndDense) {
  MutableContainer<TypeParam> store;
  EXPECT_EQ(A::state(store), A::VECT);
  EXPECT_EQ(A::minIndex(store), UINT_MAX);
  EXPECT_EQ(A::maxIndex(store), UINT_MAX);
  EXPECT_EQ(store.numberOfNonDefaultValues(), 0u);
  EXPECT_EQ(A::arraySize(store), 0u);
  EXPECT_FALSE(A::hasMap(store));
  EXPECT_FALSE(A::compressing(store));
  EXPECT_GT(A::ratio(store), 0.0);
  EXPECT_LT(A::ratio(store), 1.0);
  for (unsigned int i : {0u, 1u, 1000u, 4294967294u}) {
    bool notDefault = true;
    EXPECT_EQ(store.get(i), this->def);
    EXPECT_EQ(store.get(i, notDefault), this->def);
    EXPECT_FALSE(notDefault);
  }
}

TEST(StoreRatio, BoolIsOneThirteenth) {
  MutableContainer<bool> store;
  EXPECT_EQ(A::ratio(store), 0.07692307692307693);
}

TYPED_TEST(Store, NotDefaultFlagInBothForms) {
  MutableContainer<TypeParam> dense;
  dense.set(3, this->other);
  dense.set(5, this->other);
  // Dense: outside the bounds, or an in-range slot holding the default, is
  // not a stored value.
  for (const auto &[index, expected] : std::vector<std::pair<unsigned int, bool>>{
           {2, false}, {3, true}, {4, false}, {5, true}, {6, false}}) {
    bool notDefault = !expected;
    dense.get(index, notDefault);
    EXPECT_EQ(notDefault, expected) << "dense index " << index;
  }

  MutableContainer<TypeParam> sparse;
  this->fillSparse(sparse);
  for (const auto &[index, expected] : std::vector<std::pair<unsigned int, bool>>{
           {0, true}, {50, false}, {100, true}, {101, false}}) {
    bool notDefault = !expected;
    sparse.get(index, notDefault);
    EXPECT_EQ(notDefault, expected) << "sparse index " << index;
  }
}

TYPED_TEST(Store, SetAllForgetsEveryValueInEitherForm) {
  for (bool sparseFirst : {false, true}) {
    SCOPED_TRACE(sparseFirst ? "from sparse" : "from dense");
    MutableContainer<TypeParam> store;
    if (sparseFirst)
      this->fillSparse(store);
    else
      this->fillEnds(store);

    store.setAll(this->other);
    EXPECT_EQ(A::state(store), A::VECT);
    EXPECT_EQ(A::minIndex(store), UINT_MAX);
    EXPECT_EQ(A::maxIndex(store), UINT_MAX);
    EXPECT_EQ(store.numberOfNonDefaultValues(), 0u);
    ASSERT_TRUE(A::hasArray(store));
    EXPECT_EQ(A::arraySize(store), 0u);
    EXPECT_FALSE(A::hasMap(store));
    EXPECT_EQ(store.getDefault(), this->other);
    for (unsigned int i : {0u, 5u, 10u, 100u, 5000u}) {
      bool notDefault = true;
      EXPECT_EQ(store.get(i, notDefault), this->other);
      EXPECT_FALSE(notDefault);
    }

    // The old default is now a value of its own and is stored.
    store.set(7, this->def);
    EXPECT_EQ(store.get(7), this->def);
    EXPECT_EQ(store.get(8), this->other);
    EXPECT_EQ(store.numberOfNonDefaultValues(), 1u);
  }
}

TYPED_TEST(Store, SetDefaultAloneLeavesValuesBoundsAndForm) {
  MutableContainer<TypeParam> store;
  this->fillEnds(store);
  store.setDefault(this->other);

  EXPECT_EQ(store.getDefault(), this->other);
  EXPECT_EQ(A::state(store), A::VECT);
  EXPECT_EQ(A::minIndex(store), 0u);
  EXPECT_EQ(A::maxIndex(store), 9u);
  EXPECT_EQ(A::arraySize(store), 10u);
  // Slots keep what they hold: 1..8 the old default, now a value of their own.
  for (unsigned int i = 1; i <= 8; ++i) {
    bool notDefault = false;
    EXPECT_EQ(store.get(i, notDefault), this->def) << i;
    EXPECT_TRUE(notDefault) << i;
  }
  for (unsigned int i : {0u, 9u, 10u, 500u}) {
    bool notDefault = true;
    EXPECT_EQ(store.get(i, notDefault), this->other) << i;
    EXPECT_FALSE(notDefault) << i;
  }
  // The count follows what the slots now hold.
  EXPECT_EQ(store.numberOfNonDefaultValues(), 8u);
}

// How a property changes a default: setDefault, then re-set the elements that
// read the old default to it and those holding the new default to that. The
// count must stay exact through this, and through resetting every value
// afterwards, or it wraps below zero and the store never turns sparse again.
TYPED_TEST(Store, CountStaysExactAcrossDefaultChangeAndRefiling) {
  MutableContainer<TypeParam> store;
  this->fillEnds(store);
  store.setDefault(this->other);
  for (unsigned int i = 1; i <= 8; ++i)
    store.set(i, this->def);
  store.set(0, this->other);
  store.set(9, this->other);
  EXPECT_EQ(store.numberOfNonDefaultValues(), 8u);

  for (unsigned int i = 0; i <= 9; ++i)
    store.set(i, this->other);
  EXPECT_EQ(store.numberOfNonDefaultValues(), 0u);
  for (unsigned int i = 0; i <= 9; ++i)
    EXPECT_EQ(store.get(i), this->other);

  store.set(1000000, this->def);
  EXPECT_EQ(A::state(store), A::HASH);
  EXPECT_EQ(store.numberOfNonDefaultValues(), 1u);
  EXPECT_EQ(A::minIndex(store), 1000000u);
  EXPECT_EQ(A::maxIndex(store), 1000000u);
}

TYPED_TEST(Store, SetDefaultOnSparseKeepsStoredEntries) {
  MutableContainer<TypeParam> store;
  this->fillSparse(store);
  store.setDefault(this->other);

  EXPECT_EQ(A::state(store), A::HASH);
  EXPECT_EQ(A::minIndex(store), 0u);
  EXPECT_EQ(A::maxIndex(store), 100u);
  EXPECT_EQ(store.numberOfNonDefaultValues(), 2u);
  // Entries equal to the new default stay stored until re-set.
  bool notDefault = false;
  EXPECT_EQ(store.get(0, notDefault), this->other);
  EXPECT_TRUE(notDefault);
  EXPECT_EQ(store.get(50, notDefault), this->other);
  EXPECT_FALSE(notDefault);

  store.set(0, this->other);
  EXPECT_EQ(store.numberOfNonDefaultValues(), 1u);
  EXPECT_EQ(store.get(0, notDefault), this->other);
  EXPECT_FALSE(notDefault);
}

// ---------------------------------------------------------------------------
// NaN in the double store: never equal to anything, the default included.

TEST(DoubleStoreNaN, NaNOverANaNDefaultIsStoredAndNeverErased) {
  MutableContainer<double> store;
  store.setAll(NaN);
  store.set(3, NaN);
  EXPECT_EQ(store.numberOfNonDefaultValues(), 1u);
  EXPECT_EQ(A::minIndex(store), 3u);
  bool notDefault = false;
  EXPECT_TRUE(std::isnan(store.get(3, notDefault)));
  EXPECT_TRUE(notDefault);
  store.set(3, NaN);
  EXPECT_EQ(store.numberOfNonDefaultValues(), 1u);
  EXPECT_EQ(A::arraySize(store), 1u);
}

// Under a NaN default every slot differs from the default, the ones growth
// fills included; counted as they appear, the store keeps its form instead
// of switching (one pass over the whole store each time) on every write.
TEST(DoubleStoreNaN, NaNDefaultGapSlotsCountAndTheFormHolds) {
  MutableContainer<double> store;
  store.setAll(NaN);
  int switches = 0;
  int form = A::state(store);
  for (unsigned int i = 0; i < 200; i += 2) {
    store.set(i, 1.0);
    if (A::state(store) != form) {
      ++switches;
      form = A::state(store);
    }
  }
  EXPECT_EQ(switches, 0);
  ASSERT_EQ(A::state(store), A::VECT);
  EXPECT_EQ(store.numberOfNonDefaultValues(), 199u);
  EXPECT_EQ(A::arraySize(store), 199u);
  bool notDefault = false;
  EXPECT_TRUE(std::isnan(store.get(1, notDefault)));
  EXPECT_TRUE(notDefault);
  EXPECT_EQ(store.get(198), 1.0);
}

TEST(DoubleStoreNaN, SparseNaNEntrySurvivesResetsOfOthersAndSwitches) {
  MutableContainer<double> store;
  store.set(0, NaN);
  store.set(1, 2.0);
  store.set(40, 1.0);
  ASSERT_EQ(A::state(store), A::HASH);
  store.set(40, 0.0);
  store.set(0, NaN);
  EXPECT_EQ(store.numberOfNonDefaultValues(), 2u);
  for (unsigned int i = 2; i <= 20; ++i)
    store.set(i, 1.0);
  ASSERT_EQ(A::state(store), A::VECT);
  bool notDefault = false;
  EXPECT_TRUE(std::isnan(store.get(0, notDefault)));
  EXPECT_TRUE(notDefault);
  EXPECT_EQ(store.get(1), 2.0);
  EXPECT_EQ(store.get(40), 0.0);
  EXPECT_EQ(store.numberOfNonDefaultValues(), 21u);
}

// ---------------------------------------------------------------------------
// Error lines: a form that is neither dense nor sparse is reported on the
// error stream as the operation's signature followed by the fixed text, and
// the operation falls back.

const char *const BAD = "unexpected state value (serious bug)";

// The bool texts; the double store's carry "double" after every " = ".
const char *const SET_TEXT =
    "void vmr::MutableContainer<TYPE>::set(unsigned int, typename "
    "vmr::StoredType<TYPE>::ReturnedConstValue) [with TYPE = bool; typename "
    "vmr::StoredType<TYPE>::ReturnedConstValue = bool]";
const char *const COMPRESS_TEXT = "void vmr::MutableContainer<TYPE>::compress(unsigned int, "
                                  "unsigned int, unsigned int) [with TYPE = bool]";
const char *const SETALL_TEXT =
    "void vmr::MutableContainer<TYPE>::setAll(typename "
    "vmr::StoredType<TYPE>::ReturnedConstValue) [with TYPE = bool; typename "
    "vmr::StoredType<TYPE>::ReturnedConstValue = bool]";
const char *const GET_TEXT =
    "typename vmr::StoredType<TYPE>::ReturnedConstValue vmr::MutableContainer<TYPE>::get(unsigned "
    "int) const [with TYPE = bool; typename vmr::StoredType<TYPE>::ReturnedConstValue = bool]";
const char *const GET_NOT_DEFAULT_TEXT =
    "typename vmr::StoredType<TYPE>::ReturnedValue vmr::MutableContainer<TYPE>::get(unsigned int, "
    "bool&) const [with TYPE = bool; typename vmr::StoredType<TYPE>::ReturnedValue = bool]";
const char *const FIND_TEXT =
    "vmr::IteratorValue* vmr::MutableContainer<TYPE>::findAllValues(typename "
    "vmr::StoredType<TYPE>::ReturnedConstValue, bool) const [with TYPE = bool; typename "
    "vmr::StoredType<TYPE>::ReturnedConstValue = bool]";
const char *const DESTRUCTOR_TEXT =
    "vmr::MutableContainer<TYPE>::~MutableContainer() [with TYPE = bool]";

template <typename T> std::string line(const char *boolText) {
  std::string text = boolText;
  const std::string from = " = bool";
  const std::string to = std::string(" = ") + Values<T>::name;
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text + BAD + "\n";
}

// The lines the two stores write themselves: the double store's signature is
// the boolean one with "double" for "bool" after each " = ", and nothing else.
TEST(ErrorText, DoubleTextsReplaceOnlyTheTypeAfterEquals) {
  std::ostringstream captured;
  vmr::setErrorStream(captured);
  auto lineOf = [&captured](auto &store) {
    const int saved = A::state(store);
    A::forceState(store, A::INVALID);
    bool notDefault;
    store.get(4, notDefault);
    A::forceState(store, saved);
    std::string text = captured.str();
    captured.str("");
    return text;
  };
  MutableContainer<bool> bools;
  bools.set(4, true);
  MutableContainer<double> doubles;
  doubles.set(4, 1.5);
  const std::string boolLine = lineOf(bools), doubleLine = lineOf(doubles);
  vmr::setErrorStream(std::cerr);
  EXPECT_EQ(boolLine, std::string(GET_NOT_DEFAULT_TEXT) + BAD + "\n");
  EXPECT_EQ(doubleLine,
            "typename vmr::StoredType<TYPE>::ReturnedValue vmr::MutableContainer<TYPE>::get("
            "unsigned int, bool&) const [with TYPE = double; typename "
            "vmr::StoredType<TYPE>::ReturnedValue = double]unexpected state value (serious bug)\n");
}

template <typename T> class BadState : public Store<T> {
protected:
  void SetUp() override { vmr::setErrorStream(captured); }
  void TearDown() override { vmr::setErrorStream(std::cerr); }

  // Runs the next steps with the form made invalid, then restores it.
  struct Invalid {
    MutableContainer<T> &store;
    int saved;
    explicit Invalid(MutableContainer<T> &s) : store(s), saved(A::state(s)) {
      A::forceState(store, A::INVALID);
    }
    ~Invalid() { A::forceState(store, saved); }
  };

  std::string take() {
    std::string text = captured.str();
    captured.str("");
    return text;
  }

  std::ostringstream captured;
};
TYPED_TEST_SUITE(BadState, StoreTypes, TypeNames);

TYPED_TEST(BadState, GetReportsAndReadsTheDefault) {
  MutableContainer<TypeParam> store;
  store.set(4, this->other);
  {
    typename TestFixture::Invalid invalid(store);
    EXPECT_EQ(store.get(4), this->def);
    EXPECT_EQ(this->take(), line<TypeParam>(GET_TEXT));
    bool notDefault = true;
    EXPECT_EQ(store.get(4, notDefault), this->def);
    EXPECT_FALSE(notDefault);
    EXPECT_EQ(this->take(), line<TypeParam>(GET_NOT_DEFAULT_TEXT));
  }
  EXPECT_EQ(store.get(4), this->other);
  EXPECT_EQ(this->take(), "");
}

TYPED_TEST(BadState, ReadsOfAnEmptyStoreStopAtTheEmptinessTest) {
  MutableContainer<TypeParam> store;
  typename TestFixture::Invalid invalid(store);
  bool notDefault = true;
  EXPECT_EQ(store.get(4), this->def);
  EXPECT_EQ(store.get(4, notDefault), this->def);
  EXPECT_FALSE(notDefault);
  EXPECT_EQ(this->take(), "");
}

TYPED_TEST(BadState, SetReportsAndStoresNothing) {
  MutableContainer<TypeParam> store;
  store.set(4, this->other);
  {
    typename TestFixture::Invalid invalid(store);
    store.set(4, this->def); // a reset: no form decision
    EXPECT_EQ(this->take(), line<TypeParam>(SET_TEXT));
    store.set(5, this->other); // span of 2: no form decision
    EXPECT_EQ(this->take(), line<TypeParam>(SET_TEXT));
    store.set(100, this->other); // evaluated first: compress reports too
    EXPECT_EQ(this->take(), line<TypeParam>(COMPRESS_TEXT) + line<TypeParam>(SET_TEXT));
  }
  EXPECT_EQ(store.get(4), this->other);
  EXPECT_EQ(store.get(5), this->def);
  EXPECT_EQ(store.get(100), this->def);
  EXPECT_EQ(store.numberOfNonDefaultValues(), 1u);
  EXPECT_EQ(A::minIndex(store), 4u);
  EXPECT_EQ(A::maxIndex(store), 4u);
  EXPECT_EQ(A::arraySize(store), 1u);
}

TYPED_TEST(BadState, SetAllReportsAndLeavesAUsableEmptyStore) {
  for (bool sparseFirst : {false, true}) {
    SCOPED_TRACE(sparseFirst ? "from sparse" : "from dense");
    MutableContainer<TypeParam> store;
    if (sparseFirst)
      this->fillSparse(store);
    else
      this->fillEnds(store);
    A::forceState(store, A::INVALID);
    store.setAll(this->other);
    EXPECT_EQ(this->take(), line<TypeParam>(SETALL_TEXT));

    EXPECT_EQ(A::state(store), A::VECT);
    EXPECT_EQ(A::minIndex(store), UINT_MAX);
    EXPECT_EQ(A::maxIndex(store), UINT_MAX);
    EXPECT_EQ(store.numberOfNonDefaultValues(), 0u);
    EXPECT_EQ(store.getDefault(), this->other);
    ASSERT_TRUE(A::hasArray(store));
    EXPECT_EQ(A::arraySize(store), 0u);
    EXPECT_FALSE(A::hasMap(store));

    store.set(3, this->def);
    EXPECT_EQ(store.get(3), this->def);
    EXPECT_EQ(store.get(0), this->other);
    EXPECT_EQ(A::arraySize(store), 1u);
    EXPECT_EQ(this->take(), "");
  }
}

TYPED_TEST(BadState, FindAllReportsAndReturnsNull) {
  MutableContainer<TypeParam> store;
  store.set(4, this->other);
  typename TestFixture::Invalid invalid(store);
  EXPECT_EQ(store.findAll(this->other, true), nullptr);
  EXPECT_EQ(this->take(), line<TypeParam>(FIND_TEXT));
  EXPECT_EQ(store.findAll(this->def, false), nullptr);
  EXPECT_EQ(this->take(), line<TypeParam>(FIND_TEXT));
  // The query for the default is refused before the form is looked at.
  EXPECT_EQ(store.findAll(this->def, true), nullptr);
  EXPECT_EQ(this->take(), "");
}

TYPED_TEST(BadState, DestructorReportsAndFreesNothing) {
  for (bool sparseFirst : {false, true}) {
    SCOPED_TRACE(sparseFirst ? "from sparse" : "from dense");
    auto *store = new MutableContainer<TypeParam>();
    if (sparseFirst)
      this->fillSparse(*store);
    else
      this->fillEnds(*store);
    auto *array = A::array(*store);
    auto *map = A::map(*store);
    A::forceState(*store, A::INVALID);
    delete store;
    EXPECT_EQ(this->take(), line<TypeParam>(DESTRUCTOR_TEXT));
    // Still alive (a sanitizer build would catch a use after free).
    if (sparseFirst)
      EXPECT_EQ(map->size(), 2u);
    else
      EXPECT_EQ(array->size(), 10u);
    delete array;
    delete map;
  }
}

TYPED_TEST(BadState, ValidStoresWriteNothing) {
  {
    MutableContainer<TypeParam> store;
    this->fillEnds(store);
    store.set(1, this->other);
    store.set(1, this->def);
    bool notDefault;
    store.get(1, notDefault);
    delete store.findAll(this->other, true);
    store.setAll(this->def);
    this->fillSparse(store);
    store.get(50);
    delete store.findAll(this->def, false);
  }
  EXPECT_EQ(this->take(), "");
}

} // namespace
