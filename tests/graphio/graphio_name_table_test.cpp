// The name table: indices in order of first insertion, names kept intact
// through growth, and any byte string (empty, with NULs, huge) as a name.
#include "graphio/graph/NameTable.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using vmr::graphio::NameTable;

TEST(NameTable, IndicesFollowFirstInsertionAndRepeatsFindTheSameIndex) {
  NameTable t;
  EXPECT_EQ(t.insert("b"), std::make_pair(0u, true));
  EXPECT_EQ(t.insert("a"), std::make_pair(1u, true));
  EXPECT_EQ(t.insert("b"), std::make_pair(0u, false));
  EXPECT_EQ(t.find("a"), 1u);
  EXPECT_EQ(t.find("c"), NameTable::npos);
  EXPECT_EQ(t.size(), 2u);
}

TEST(NameTable, NamesSurviveGrowthAndTheCallersBufferBeingReused) {
  NameTable t;
  std::vector<std::string_view> views;
  std::string buffer;
  const unsigned int count = 200000;
  for (unsigned int i = 0; i < count; ++i) {
    buffer = "node-" + std::to_string(i * 7919u);
    views.push_back(t.name(t.insert(buffer).first));
  }
  buffer.assign(buffer.size(), 'x');
  ASSERT_EQ(t.size(), count);
  for (unsigned int i = 0; i < count; i += 997) {
    std::string expected = "node-" + std::to_string(i * 7919u);
    EXPECT_EQ(t.name(i), expected);
    EXPECT_EQ(views[i], expected); // views handed out earlier stay valid
    EXPECT_EQ(t.find(expected), i);
  }
}

TEST(NameTable, AnyByteStringIsAName) {
  NameTable t;
  std::string withNul("a\0b", 3);
  std::string huge(600000, 'h'); // larger than an arena chunk's share
  EXPECT_TRUE(t.insert("").second);
  EXPECT_TRUE(t.insert(withNul).second);
  EXPECT_TRUE(t.insert(std::string("a")).second);
  EXPECT_TRUE(t.insert(huge).second);
  EXPECT_TRUE(t.insert("after").second);
  EXPECT_EQ(t.find(""), 0u);
  EXPECT_EQ(t.find(withNul), 1u);
  EXPECT_EQ(t.find("a"), 2u);
  EXPECT_EQ(t.name(3), huge);
  EXPECT_EQ(t.name(4), "after");
}

// A batch on several threads numbers names exactly as insert() one after
// another would, also after earlier inserts and earlier batches, and across
// the growth of every shard.
TEST(NameTable, BatchesGiveTheIndicesOfInsertsInOrder) {
  std::mt19937 rng(11);
  std::vector<std::string> pool;
  for (int i = 0; i < 5000; ++i)
    pool.push_back(i % 7 == 0 ? "long-name-" + std::to_string(rng())
                              : std::to_string(rng() % 9000));
  for (int threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    NameTable one, batched;
    for (int round = 0; round < 4; ++round) {
      std::vector<std::string> names;
      for (int i = 0; i < 3000; ++i)
        names.push_back(pool[rng() % (pool.size() / 4 * (round + 1))]);
      if (round == 1) { // a plain insert between batches
        one.insert("between");
        batched.insert("between");
      }
      std::vector<vmr::graphio::NameRef> refs;
      std::vector<unsigned int> expected;
      for (const std::string &n : names) {
        refs.push_back({n.data(), static_cast<std::uint32_t>(n.size()),
                        static_cast<std::uint32_t>(vmr::graphio::hashName(n))});
        expected.push_back(one.insert(n).first);
      }
      // Runs of uneven sizes, one of them empty.
      std::vector<NameTable::Run> runs = {
          {refs.data(), 1000}, {refs.data() + 1000, 0}, {refs.data() + 1000, 2000}};
      std::vector<unsigned int> indices(expected.size());
      batched.insertBatch(runs, indices.data(), threads);
      ASSERT_EQ(indices, expected) << "round " << round;
      ASSERT_EQ(batched.size(), one.size());
    }
    for (unsigned int i = 0; i < one.size(); ++i) {
      ASSERT_EQ(batched.name(i), one.name(i));
      ASSERT_EQ(batched.find(one.name(i)), i);
    }
  }
}

// Names that are numbers in canonical form sit in an array indexed by the
// number; any other name ("007", "+7", a word, a number too large) moves
// every name to the hashed form. Neither form shows in the indices, the
// names or find(), and "007" and "7" stay two names.
TEST(NameTable, NumbersAndOtherNamesKeepTheirIndicesWhicheverFormHoldsThem) {
  struct Case {
    const char *what;
    std::vector<std::string> names; // inserted in order, repeats included
    bool numbersAtEnd;
  };
  const std::vector<Case> cases = {
      {"numbers only", {"3", "0", "10", "3", "4194303", "0"}, true},
      {"leading zero", {"7", "007", "7", "07", "0"}, false},
      {"two zeros", {"0", "00", "0"}, false},
      {"sign", {"1", "+1", "-1", "1"}, false},
      {"decimal point", {"7", "7.0", "7"}, false},
      {"ten digits", {"5", "1234567890", "5"}, false},
      {"above the limit", {"2", "4194304", "2"}, false},
      {"word after numbers", {"1", "2", "x", "2", "1", "3"}, false},
      {"empty name", {"1", "", "1"}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    NameTable t;
    std::vector<std::string> distinct;
    for (const std::string &n : c.names) {
      unsigned int expected = 0;
      while (expected < distinct.size() && distinct[expected] != n)
        ++expected;
      const bool isNew = expected == distinct.size();
      if (isNew)
        distinct.push_back(n);
      EXPECT_EQ(t.insert(n), std::make_pair(expected, isNew)) << n;
    }
    EXPECT_EQ(t.holdsNumbers(), c.numbersAtEnd);
    ASSERT_EQ(t.size(), distinct.size());
    for (unsigned int i = 0; i < distinct.size(); ++i) {
      EXPECT_EQ(t.name(i), distinct[i]);
      EXPECT_EQ(t.find(distinct[i]), i);
    }
    EXPECT_EQ(t.find("008"), NameTable::npos);
    EXPECT_EQ(t.find("999"), NameTable::npos);
  }
}

// Batches over numbers give the indices of inserts in order, on any number
// of threads, also when a batch's last name ends the numbers' form, and the
// numbers named earlier are still found afterwards.
TEST(NameTable, BatchesOfNumbersGiveTheIndicesOfInsertsInOrder) {
  std::mt19937 rng(5);
  for (int threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    NameTable one, batched;
    batched.expectNames(20000);
    for (int round = 0; round < 4; ++round) {
      std::vector<std::string> names;
      for (int i = 0; i < 4000; ++i)
        names.push_back(std::to_string(rng() % (20000u * (round + 1))));
      if (round == 2)
        names.back() = "0" + names.back(); // no longer canonical
      std::vector<vmr::graphio::NameRef> refs;
      std::vector<unsigned int> expected;
      for (const std::string &n : names) {
        refs.push_back({n.data(), static_cast<std::uint32_t>(n.size()),
                        static_cast<std::uint32_t>(vmr::graphio::hashName(n))});
        expected.push_back(one.insert(n).first);
      }
      std::vector<NameTable::Run> runs = {{refs.data(), 1500}, {refs.data() + 1500, 2500}};
      std::vector<unsigned int> indices(expected.size());
      batched.insertBatch(runs, indices.data(), threads);
      ASSERT_EQ(indices, expected) << "round " << round;
      ASSERT_EQ(batched.holdsNumbers(), round < 2);
    }
    ASSERT_EQ(batched.size(), one.size());
    for (unsigned int i = 0; i < one.size(); ++i) {
      ASSERT_EQ(batched.name(i), one.name(i));
      ASSERT_EQ(batched.find(one.name(i)), i);
    }
  }
}

// Batches with many numbers not held (10^4 per thread and more), numbered
// on all threads, give the indices, names and look-ups of inserts in order
// whatever the numbers' spread over the batch and their range; later
// rounds with fewer are numbered on one thread. Each case's rounds are
// batches, one after another, into the same table.
TEST(NameTable, LargeBatchesOfNewNumbersGiveTheIndicesOfInsertsInOrder) {
  using Rounds = std::vector<std::vector<std::uint32_t>>;
  std::mt19937 rng(17);
  auto uniform = [&rng](std::size_t count, std::uint32_t below) {
    std::vector<std::uint32_t> v(count);
    for (std::uint32_t &x : v)
      x = rng() % below;
    return v;
  };
  std::vector<std::uint32_t> ascending(40000), descending(40000);
  for (std::uint32_t i = 0; i < 40000; ++i) {
    ascending[i] = i;
    descending[i] = 39999 - i;
  }
  // Numbers first brought late in the batch, after many repeats of others.
  std::vector<std::uint32_t> late = uniform(30000, 50);
  for (std::uint32_t i = 0; i < 10000; ++i)
    late.push_back(i % 2 == 0 ? 1000 + i : late[i]);
  // Nearly every number in the first range of the batch's largest.
  std::vector<std::uint32_t> skewed = uniform(40000, 100);
  skewed[12345] = 4000000;
  std::vector<std::uint32_t> one(40000, 7);
  one[0] = 8;
  for (std::uint32_t i = 0; i < 10000; ++i)
    one[4 * i + 1] = 10 + i;
  struct Case {
    const char *what;
    Rounds rounds;
  };
  const std::vector<Case> cases = {
      {"ascending, then descending", {ascending, descending}},
      {"descending, then new ones among them", {descending, uniform(40000, 80000)}},
      {"random with repeats, three rounds",
       {uniform(40000, 30000), uniform(40000, 60000), uniform(40000, 90000)}},
      {"first brought late", {late}},
      {"skewed to one range", {skewed, uniform(30000, 200000)}},
      {"one number most of the time", {one}},
  };
  for (const Case &c : cases) {
    for (int threads : {2, 3, 4}) {
      SCOPED_TRACE(std::string(c.what) + ", threads " + std::to_string(threads));
      NameTable inOrder, batched;
      batched.expectNames(100000);
      for (const std::vector<std::uint32_t> &round : c.rounds) {
        std::vector<std::string> names;
        for (std::uint32_t x : round)
          names.push_back(std::to_string(x));
        std::vector<vmr::graphio::NameRef> refs;
        std::vector<unsigned int> expected;
        for (const std::string &n : names) {
          refs.push_back({n.data(), static_cast<std::uint32_t>(n.size()),
                          static_cast<std::uint32_t>(vmr::graphio::hashName(n))});
          expected.push_back(inOrder.insert(n).first);
        }
        const std::size_t cut = refs.size() / 3;
        std::vector<NameTable::Run> runs = {{refs.data(), cut},
                                            {refs.data() + cut, refs.size() - cut}};
        std::vector<unsigned int> indices(expected.size());
        batched.insertBatch(runs, indices.data(), threads);
        ASSERT_EQ(indices, expected);
        ASSERT_TRUE(batched.holdsNumbers());
      }
      ASSERT_EQ(batched.size(), inOrder.size());
      for (unsigned int i = 0; i < inOrder.size(); ++i) {
        ASSERT_EQ(batched.name(i), inOrder.name(i));
        ASSERT_EQ(batched.find(inOrder.name(i)), i);
      }
      EXPECT_EQ(batched.find("100000000"), NameTable::npos);
    }
  }
}
