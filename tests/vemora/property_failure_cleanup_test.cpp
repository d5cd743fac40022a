// Nothing is left behind when a property call fails half-way: every
// allocation of the listings (getNodesEqualTo, getNonDefaultValuatedNodes
// and their edge twins) is made to fail in turn, and host graphs throw from
// contains() inside the membership filter's constructor, the count of
// non-default values and whole-property assignment. The exception must pass
// through with every object the call had made released.
//
// This executable replaces the global operator new and delete: they count
// the blocks alive, and an armed allocation throws std::bad_alloc.
#include "tests/support/property_test_support.h"

#include <vemora/BooleanProperty.h>
#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

long liveBlocks = 0;
// The number of allocations still to succeed before the armed one fails;
// negative when none is armed.
long allocationsBeforeFailure = -1;

} // namespace

void *operator new(std::size_t size) {
  if (allocationsBeforeFailure == 0) {
    allocationsBeforeFailure = -1; // one failure; the unwinding may allocate
    throw std::bad_alloc();
  }
  if (allocationsBeforeFailure > 0)
    --allocationsBeforeFailure;
  void *block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr)
    throw std::bad_alloc();
  ++liveBlocks;
  return block;
}

void operator delete(void *block) noexcept {
  if (block == nullptr)
    return;
  --liveBlocks;
  std::free(block);
}

void operator delete(void *block, std::size_t) noexcept {
  operator delete(block);
}

using namespace vmr;
using namespace vmr_test;

namespace {

// Fails allocation k (from 0) of the call, for k = 0, 1, ... until the call
// gets through; each failure must leave exactly the blocks alive before it.
// Returns the number of allocations the call makes.
template <typename ELT> long sweepAllocations(const std::function<Iterator<ELT> *()> &call) {
  delete call(); // fills the pools, whose memory stays
  for (long k = 0;; ++k) {
    const long before = liveBlocks;
    bool failed = false;
    allocationsBeforeFailure = k;
    try {
      delete call();
    } catch (const std::bad_alloc &) {
      failed = true;
    }
    allocationsBeforeFailure = -1;
    EXPECT_EQ(liveBlocks, before) << "after a failure of allocation " << k;
    if (!failed || ::testing::Test::HasFailure())
      return k;
  }
}

template <typename K> class FailureCleanupTest : public ::testing::Test {
protected:
  typedef typename K::Elt Elt;
  typedef typename K::Property Property;

  // A ring of six; the subgraph holds elements 1, 2 and 4.
  void SetUp() override {
    std::vector<node> n = graph->addNodes(6);
    for (unsigned int i = 0; i < 6; ++i)
      graph->addEdge(n[i], n[(i + 1) % 6]);
    sub = graph->addSubGraph();
    for (unsigned int id : {1u, 2u, 4u}) {
      if constexpr (K::isNode)
        sub->addNode(node(id));
      else
        sub->addEdge(edge(id));
    }
    for (Property *p : {&named, &unnamed}) {
      K::set(*p, Elt(2), K::one());
      K::set(*p, Elt(5), K::one());
    }
  }

  std::unique_ptr<Graph> graph{newGraph()};
  Graph *sub = nullptr;
  Property named{graph.get(), "p"};
  Property unnamed{graph.get()};
};

typedef ::testing::Types<DoubleNodes, DoubleEdges, BoolNodes, BoolEdges> Kinds;
TYPED_TEST_SUITE(FailureCleanupTest, Kinds, KindNames);

TYPED_TEST(FailureCleanupTest, EveryAllocationOfTheValueListingsMayFail) {
  typedef TypeParam K;
  typedef typename K::Elt Elt;
  const auto &p = this->named;
  Graph *const sub = this->sub;
  // The store's listing: its id iterator, then the handle adapter.
  EXPECT_EQ(sweepAllocations<Elt>([&] { return K::equalTo(p, K::one(), nullptr); }), 2);
  // Graph walks: the graph's own iterator inside a pooled walker.
  EXPECT_GE(sweepAllocations<Elt>([&] { return K::equalTo(p, K::zero(), nullptr); }), 1);
  EXPECT_GE(sweepAllocations<Elt>([&] { return K::equalTo(p, K::one(), sub); }), 1);
}

TYPED_TEST(FailureCleanupTest, EveryAllocationOfTheNonDefaultListingsMayFail) {
  typedef TypeParam K;
  typedef typename K::Elt Elt;
  const auto &named = this->named;
  const auto &unnamed = this->unnamed;
  Graph *const sub = this->sub;
  // Id iterator and handle adapter, then the membership filter when one is
  // needed.
  EXPECT_EQ(sweepAllocations<Elt>([&] { return K::nonDefault(named, nullptr); }), 2);
  EXPECT_EQ(sweepAllocations<Elt>([&] { return K::nonDefault(named, sub); }), 3);
  EXPECT_EQ(sweepAllocations<Elt>([&] { return K::nonDefault(unnamed, nullptr); }), 3);
  EXPECT_EQ(sweepAllocations<Elt>([&] { return K::nonDefault(unnamed, sub); }), 3);
}

// ---- host calls that throw -------------------------------------------------

template <typename K> class ThrowingHostTest : public ::testing::Test {
protected:
  typedef typename K::Elt Elt;
  typedef typename K::Property Property;

  void SetUp() override {
    std::vector<node> n = real->addNodes(4);
    for (unsigned int i = 0; i < 4; ++i)
      real->addEdge(n[i], n[(i + 1) % 4]);
  }

  // Runs call, which must throw the graph's refusal, and checks that the
  // blocks alive are those alive before.
  void expectRefusedWithoutLeak(const std::function<void()> &call) {
    const long before = liveBlocks;
    host.throwOnContains = true;
    EXPECT_THROW(call(), std::runtime_error);
    host.throwOnContains = false;
    EXPECT_EQ(liveBlocks, before);
  }

  std::unique_ptr<Graph> real{newGraph()};
  ForwardingGraph host{real.get()};
};

TYPED_TEST_SUITE(ThrowingHostTest, Kinds, KindNames);

TYPED_TEST(ThrowingHostTest, MembershipFilterConstructorReleasesWhatItWasGiven) {
  typedef TypeParam K;
  typename K::Property unnamed(&this->host);
  K::set(unnamed, typename K::Elt(1), K::one());
  // The filter looks ahead at construction: the first contains() throws.
  this->expectRefusedWithoutLeak([&] { delete K::nonDefault(unnamed, nullptr); });
  // A named property asked about another graph than its own.
  typename K::Property named(this->real.get(), "p");
  K::set(named, typename K::Elt(1), K::one());
  this->expectRefusedWithoutLeak([&] { delete K::nonDefault(named, &this->host); });
}

TYPED_TEST(ThrowingHostTest, CountingReleasesTheListing) {
  typedef TypeParam K;
  typename K::Property named(this->real.get(), "p");
  K::set(named, typename K::Elt(0), K::one());
  K::set(named, typename K::Elt(3), K::one());
  this->expectRefusedWithoutLeak([&] { K::count(named, &this->host); });
  // Without a graph the store's counter answers: no host call.
  this->host.throwOnContains = true;
  EXPECT_EQ(K::count(named, nullptr), 2u);
  this->host.throwOnContains = false;
}

TYPED_TEST(ThrowingHostTest, AssignmentPassesTheFailureOnWithNothingLeft) {
  typedef TypeParam K;
  // Same graph: the unnamed source's listing is filtered by membership.
  typename K::Property source(&this->host);
  K::set(source, typename K::Elt(2), K::one());
  typename K::Property target(&this->host, "t");
  typedef typename K::Property::AbstractProperty Abstract;
  this->expectRefusedWithoutLeak([&] { static_cast<Abstract &>(target) = source; });

  // Different graphs: each element of the target's graph is looked up in
  // the source's.
  typename K::Property onReal(this->real.get(), "r");
  this->expectRefusedWithoutLeak([&] { static_cast<Abstract &>(onReal) = source; });
  EXPECT_EQ(K::count(onReal, nullptr), 0u);
}

} // namespace
