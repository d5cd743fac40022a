// The name table: indices in order of first insertion, names kept intact
// through growth, and any byte string (empty, with NULs, huge) as a name.
#include "graphio/NameTable.h"

#include <gtest/gtest.h>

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
