// The value store against the model of tests/support/store_script.h in every test
// run: the seed corpus of the fuzz target and every input the fuzzer found a
// fault with, then each such fault as a plain case.
#include "tests/support/mutable_container_access.h"
#include "tests/support/store_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

namespace {

namespace fs = std::filesystem;

void expectScriptPasses(const std::string &bytes) {
  std::string failure;
  EXPECT_TRUE(vmrfuzz::runStoreScripts(reinterpret_cast<const std::uint8_t *>(bytes.data()),
                                       bytes.size(), failure))
      << failure;
}

TEST(StoreScript, SeedCorpusAgreesWithTheModel) {
  const fs::path corpus = fs::path(VEMORA_SOURCE_DIR) / "fuzz/corpus/mutable_container_fuzz";
  std::size_t seeds = 0;
  for (const fs::directory_entry &entry : fs::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    expectScriptPasses(std::string(std::istreambuf_iterator<char>(in), {}));
    ++seeds;
  }
  EXPECT_GT(seeds, 0u);
}

// Inputs the fuzzer reported, each with the fault it showed.
TEST(StoreScript, FoundFaultsStayFixed) {
  // setDefault(NaN), then 0.0 written to 32 indices: the count stayed at 1.
  expectScriptPasses("\x24\xfa\xfa");
}

// With a NaN default every slot is non-default, the ones that growth fills
// with the default included (a NaN equals nothing, itself neither). The count
// used to take only the first write, so the store switched form on every
// later write and misreported its size.
TEST(StoreNaNDefault, EveryDenseSlotCountsAndTheFormHolds) {
  vmr::MutableContainer<double> store;
  store.setAll(std::numeric_limits<double>::quiet_NaN());
  for (unsigned int i = 0; i < 40; ++i) {
    store.set(i, 0.0);
    ASSERT_EQ(store.numberOfNonDefaultValues(), i + 1);
    ASSERT_EQ(vmr::MutableContainerTestAccess::state(store), vmr::MutableContainerTestAccess::VECT)
        << "after writing index " << i;
  }
  // A gap filled by growth at either end counts as well.
  store.set(45, 1.0);
  EXPECT_EQ(store.numberOfNonDefaultValues(), 46u);
  std::unique_ptr<vmr::Iterator<unsigned int>> it(
      store.findAll(std::numeric_limits<double>::quiet_NaN(), false));
  ASSERT_TRUE(it);
  unsigned int listed = 0;
  for (; it->hasNext(); it->next())
    ++listed;
  EXPECT_EQ(listed, 46u);
}

} // namespace
