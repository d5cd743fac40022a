// Graph element iterators and the per-thread object pool: value-matching
// graph walks, the membership filter, the id adapter, the pool's slot order,
// refills, cross-thread give-back and the fallback for thread numbers
// beyond the lists.
#include "tests/support/property_test_support.h"

#include <vemora/AbstractProperty.h>
#include <vemora/Graph.h>
#include <vemora/GraphIterator.h>
#include <vemora/MutableContainer.h>
#include <vemora/memorypool.h>

#include <gtest/gtest.h>
#include <omp.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace vmr {

// Reaches the pool's lists and slot functions with the thread number as a plain argument, so one
// thread can act for any number. The lists come back by reference: a test that keeps one sees
// every later new and delete in it.
struct MemoryPoolTestAccess {
  template <typename T> static std::vector<void *> &list(size_t thread) {
    return MemoryPool<T>::_freeObject[thread];
  }
  template <typename T> static std::vector<void *> &overflow() {
    return MemoryPool<T>::_overflowObject;
  }
  template <typename T> static void *take(size_t thread) {
    return MemoryPool<T>::getObject(thread);
  }
  template <typename T> static void give(size_t thread, void *p) {
    MemoryPool<T>::releaseObject(thread, p);
  }
};

} // namespace vmr

using namespace vmr;
using namespace vmr_test;

namespace {

typedef MemoryPoolTestAccess Pool;

// A pooled type of its own for each test, so that every test starts with
// empty lists.
template <int N> struct Probe : public MemoryPool<Probe<N>> {
  // Room for a stamp in several places, so that a slot handed to two threads at once shows up as a
  // changed word.
  std::uint64_t payload[3] = {0, 0, 0};
};

char *at(void *p) {
  return static_cast<char *>(p);
}

TEST(MemoryPool, RefillHandsOutABlockFromTheTopDown) {
  typedef Probe<1> P;
  const size_t size = sizeof(P);
  std::vector<P *> taken;
  taken.push_back(new P);
  // One block of 20: the 20th slot is handed out, the first 19 wait on the
  // list in increasing address order.
  char *base = at(taken[0]) - (BUFFOBJ - 1) * size;
  // A reference, not a copy, because the size and back checks below follow the list as slots leave
  // and return.
  const std::vector<void *> &list = Pool::list<P>(0);
  ASSERT_EQ(list.size(), BUFFOBJ - 1);
  for (size_t i = 0; i < list.size(); ++i)
    EXPECT_EQ(at(list[i]), base + i * size) << i;

  // With blocks of 20, k = 1 must give base + 18 slots and k = 19 must give base itself, which
  // empties the list without a second refill.
  for (size_t k = 1; k < BUFFOBJ; ++k) {
    taken.push_back(new P);
    EXPECT_EQ(at(taken[k]), base + (BUFFOBJ - 1 - k) * size) << k;
  }
  EXPECT_TRUE(list.empty());
  // The 21st needs a second block.
  taken.push_back(new P);
  // The allocator may put the second block on either side of the first, so the check only asks
  // that the slot lies outside the first block's range.
  EXPECT_TRUE(at(taken[20]) < base || at(taken[20]) >= base + BUFFOBJ * size);
  EXPECT_EQ(list.size(), BUFFOBJ - 1);

  // Slots come back onto the list, the last given back served first.
  for (P *p : taken)
    delete p;
  // 19 slots still waiting from the second block plus the 21 given back make 40, the whole of both
  // blocks.
  EXPECT_EQ(list.size(), BUFFOBJ - 1 + 21);
  EXPECT_EQ(list.back(), taken.back());
  P *again = new P;
  EXPECT_EQ(again, taken.back());
  delete again;
}

TEST(MemoryPool, SlotGivenBackOnAnotherThreadJoinsThatThreadsList) {
  typedef Probe<2> P;
  P *p = new P; // thread 0
  // A copy this time, taken while p is out: the delete on thread 1 must leave thread 0's list
  // exactly like this.
  const std::vector<void *> before0 = Pool::list<P>(0);
  int teamSize = 0;
  P *retaken = nullptr;
  // Keeps the runtime from shrinking the team on its own. It may still grant fewer threads, so the
  // real size is read inside the region.
  omp_set_dynamic(0);
#pragma omp parallel num_threads(2)
  {
#pragma omp single
    teamSize = omp_get_num_threads();
    // Only thread 1 touches p and retaken, and the main thread reads them after the region has
    // joined, so no lock is needed.
    if (omp_get_thread_num() == 1) {
      delete p;
      retaken = new P; // served from thread 1's list
      delete retaken;
    }
  }
  // Tested out here because GTEST_SKIP returns from the function, and a return may not leave a
  // parallel region.
  if (teamSize < 2)
    GTEST_SKIP() << "the OpenMP runtime gave no second thread";
  EXPECT_EQ(Pool::list<P>(0), before0);
  // Exactly one slot: the list started empty, received p, served it again and got it back, so no
  // refill took place on thread 1.
  EXPECT_EQ(Pool::list<P>(1), (std::vector<void *>{p}));
  EXPECT_EQ(retaken, p);
}

TEST(MemoryPool, ThreadNumbersBeyondTheListsShareASafeOverflowList) {
  typedef Probe<3> P;
  // The lists are numbered 0 to MAXNBTHREADS - 1, so this is the first number without one. The
  // slot comes back as raw memory, with no constructor run.
  void *p = Pool::take<P>(MAXNBTHREADS);
  ASSERT_NE(p, nullptr);
  std::memset(p, 0xab, sizeof(P)); // a whole, writable slot
  EXPECT_EQ(Pool::overflow<P>().size(), BUFFOBJ - 1);
  // Given back under one number and taken again under another: the numbers beyond the lists must
  // all lead to the same shared list.
  Pool::give<P>(MAXNBTHREADS + 72, p);
  EXPECT_EQ(Pool::overflow<P>().back(), p);
  EXPECT_EQ(Pool::take<P>(1000), p);
  for (size_t t = 0; t < MAXNBTHREADS; ++t)
    EXPECT_TRUE(Pool::list<P>(t).empty()) << t;
  Pool::give<P>(1000, p);
}

TEST(MemoryPool, ATeamLargerThanTheListsKeepsEverySlotToItself) {
  typedef Probe<4> P;
  const int wanted = static_cast<int>(MAXNBTHREADS) + 8;
  int teamSize = 0;
  // Each thread counts in its own copy, which the reduction adds up when the region ends.
  int damaged = 0;
  omp_set_dynamic(0);
#pragma omp parallel num_threads(wanted) reduction(+ : damaged)
  {
#pragma omp single
    teamSize = omp_get_num_threads();
    const std::uint64_t me = static_cast<std::uint64_t>(omp_get_thread_num());
    std::vector<P *> mine;
    for (int round = 0; round < 25; ++round) {
      // 25 objects are more than one block of 20, so a thread with its own list refills twice,
      // while the threads beyond the lists compete for the shared one.
      P *p = new P;
      p->payload[0] = p->payload[1] = p->payload[2] = me;
      mine.push_back(p);
    }
#pragma omp barrier
    // The barrier before this loop matters: every stamp is written and nothing is deleted yet. If
    // two threads held the same slot, the later stamp would have replaced the earlier one and its
    // owner would count it here.
    for (P *p : mine)
      if (p->payload[0] != me || p->payload[1] != me || p->payload[2] != me)
        ++damaged;
    for (P *p : mine)
      delete p;
  }
  if (teamSize <= static_cast<int>(MAXNBTHREADS))
    GTEST_SKIP() << "the OpenMP runtime gave only " << teamSize << " threads";
  EXPECT_EQ(damaged, 0);
  // The threads beyond the lists gave their slots back to the shared list.
  EXPECT_GE(Pool::overflow<P>().size(), size_t(25 * (teamSize - MAXNBTHREADS)));
}

#if defined(__SANITIZE_ADDRESS__)
#define VEMORA_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEMORA_TEST_ASAN 1
#endif
#endif

// So large that no block of twenty can be had.
struct Huge : public MemoryPool<Huge> {
  // One object stays within the largest size a type may have, but a block of 20 needs 20/32 of the
  // ptrdiff_t range. That still fits in size_t, so the request fails instead of wrapping to a
  // small size.
  char bytes[std::numeric_limits<std::ptrdiff_t>::max() / 32];
};

TEST(MemoryPool, FailedRefillThrowsAndHandsOutNothing) {
#ifdef VEMORA_TEST_ASAN
  GTEST_SKIP() << "the address sanitizer aborts on impossible allocations";
#else
  // Calls the operator directly, so only the allocation is tried and no object is built.
  EXPECT_THROW(Huge::operator new(sizeof(Huge)), std::bad_alloc);
  // A failed refill must not leave slot addresses on the list, or the next new would hand out
  // memory that was never obtained.
  EXPECT_TRUE(Pool::list<Huge>(0).empty());
#endif
}

// ---- SGraph iterators ------------------------------------------------------

template <typename VALUE, typename ELT> struct Walk {
  typedef VALUE Value;
  typedef ELT Elt;
  static constexpr bool isNode = std::is_same<ELT, node>::value;
  typedef
      typename std::conditional<isNode, SGraphNodeIterator<VALUE>, SGraphEdgeIterator<VALUE>>::type
          Iter;
  // A value different from the default for both types: 2.0 against 0.0 for double, true against
  // false for bool.
  static Value one() { return Value(2); }
  static const std::vector<ELT> &all(const Graph *g) {
    if constexpr (isNode)
      return g->nodes();
    else
      return g->edges();
  }
};

template <typename W> class SGraphIteratorTest : public ::testing::Test {
protected:
  // Builds a ring, the last edge going from node 5 back to node 0, so nodes and edges both have
  // ids 0 to 5 and the same expectations serve both kinds.
  void SetUp() override {
    std::vector<node> n = real->addNodes(6);
    for (unsigned int i = 0; i < 6; ++i)
      real->addEdge(n[i], n[(i + 1) % 6]);
    // A subgraph holding elements 3, 1, 4, 0 in this order.
    sub = real->addSubGraph();
    for (unsigned int id : {3u, 1u, 4u, 0u}) {
      if constexpr (W::isNode)
        sub->addNode(node(id));
      else
        sub->addEdge(edge(id)); // with its ends
    }
  }

  // Declared before the wrapper, which is built from its pointer: members are initialised in this
  // order and destroyed in reverse, so the real graph outlives the wrapper.
  std::unique_ptr<Graph> real{newGraph()};
  ForwardingGraph graph{real.get()};
  Graph *sub = nullptr;
  MutableContainer<typename W::Value> store;
};

typedef ::testing::Types<Walk<double, node>, Walk<double, edge>, Walk<bool, node>, Walk<bool, edge>>
    Walks;

struct WalkNames {
  template <typename W> static std::string GetName(int) {
    return std::string(std::is_same<typename W::Value, double>::value ? "Double" : "Bool") +
           (W::isNode ? "Nodes" : "Edges");
  }
};

TYPED_TEST_SUITE(SGraphIteratorTest, Walks, WalkNames);

TYPED_TEST(SGraphIteratorTest, YieldsMatchesInTheGraphsOrder) {
  typedef TypeParam W;
  for (unsigned int id : {1u, 4u, 5u})
    this->store.set(id, W::one());
  // Element 5 matches too but is not in sub. Walking sub's order 3, 1, 4, 0 leaves 1 and 4 here,
  // and 3 and 0 for the default below.
  EXPECT_EQ(ids(drain<typename W::Elt>(new typename W::Iter(this->sub, this->store, W::one()))),
            (std::vector<unsigned int>{1, 4}));
  // The default matches the elements that hold it, never set or not.
  EXPECT_EQ(ids(drain<typename W::Elt>(
                new typename W::Iter(this->sub, this->store, typename W::Value()))),
            (std::vector<unsigned int>{3, 0}));
  EXPECT_EQ(ids(drain<typename W::Elt>(new typename W::Iter(&this->graph, this->store, W::one()))),
            (std::vector<unsigned int>{1, 4, 5}));
}

TYPED_TEST(SGraphIteratorTest, NoMatchIsKnownAtConstructionAfterAFullWalk) {
  typedef TypeParam W;
  std::unique_ptr<typename W::Iter> it(new typename W::Iter(&this->graph, this->store, W::one()));
  EXPECT_FALSE(it->hasNext());
  EXPECT_EQ(this->graph.lastIteratorRead, 6u);
  // Exhausted: next() gives the invalid element.
  EXPECT_FALSE(it->next().isValid());
  EXPECT_FALSE(it->hasNext());
}

TYPED_TEST(SGraphIteratorTest, LooksOneMatchAhead) {
  typedef TypeParam W;
  this->store.set(2, W::one());
  this->store.set(4, W::one());
  std::unique_ptr<typename W::Iter> it(new typename W::Iter(&this->graph, this->store, W::one()));
  // Read before any hasNext() or next(): the constructor itself has already searched up to the
  // first match.
  EXPECT_EQ(this->graph.lastIteratorRead, 3u); // 0, 1, 2
  ASSERT_TRUE(it->hasNext());
  EXPECT_EQ(it->next().id, 2u);
  // next() returned the stored 2 and then read 3 and 4 to find the following match, hence five
  // reads in all.
  EXPECT_EQ(this->graph.lastIteratorRead, 5u);
  EXPECT_EQ(it->next().id, 4u);
  EXPECT_FALSE(it->hasNext());
  EXPECT_FALSE(it->next().isValid());
}

TYPED_TEST(SGraphIteratorTest, NullGraphYieldsNothing) {
  typedef TypeParam W;
  EXPECT_TRUE(
      drain<typename W::Elt>(new typename W::Iter(nullptr, this->store, typename W::Value()))
          .empty());
}

TYPED_TEST(SGraphIteratorTest, ComesFromThePoolAndGoesBackOnThrow) {
  typedef TypeParam W;
  std::vector<void *> &list = Pool::list<typename W::Iter>(0);
  delete new typename W::Iter(&this->graph, this->store, W::one()); // the list is filled
  ASSERT_FALSE(list.empty());
  // Other tests of the same iterator type use this list as well, so the checks compare with the
  // top and size noted here, not with fixed counts.
  void *top = list.back();
  const size_t size = list.size();
  typename W::Iter *it = new typename W::Iter(&this->graph, this->store, W::one());
  EXPECT_EQ(static_cast<void *>(it), top);
  EXPECT_EQ(list.size(), size - 1);
  delete it;
  EXPECT_EQ(list.back(), top);

  // A constructor that throws releases the graph iterator and the slot.
  this->graph.throwOnIteration = true;
  // When a constructor throws, the new expression calls the matching operator delete, which is how
  // the slot gets back on top of the list.
  EXPECT_THROW(new typename W::Iter(&this->graph, this->store, W::one()), std::runtime_error);
  EXPECT_EQ(this->graph.liveIterators, 0u);
  EXPECT_EQ(list.size(), size);
  EXPECT_EQ(list.back(), top);
}

TEST(SGraphIteratorDouble, NaNMatchesNothingAndNegativeZeroMatchesZero) {
  std::unique_ptr<Graph> g(newGraph());
  g->addNodes(4);
  MutableContainer<double> store;
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  store.set(1, NaN);
  store.set(2, 5.0);
  // Element 1 does hold NaN, but NaN compares unequal even to itself.
  EXPECT_TRUE(drain<node>(new SGraphNodeIterator<double>(g.get(), store, NaN)).empty());
  // Elements 0 and 3 were never set and read 0.0, which compares equal to -0.0 although the bits
  // differ.
  EXPECT_EQ(ids(drain<node>(new SGraphNodeIterator<double>(g.get(), store, -0.0))),
            (std::vector<unsigned int>{0, 3}));
}

// ---- GraphEltIterator and UINTIterator -------------------------------------

TEST(GraphEltIterator, KeepsTheGraphsElementsInTheWrappedOrder) {
  std::unique_ptr<Graph> g(newGraph());
  std::vector<node> n = g->addNodes(6);
  Graph *sub = g->addSubGraph();
  sub->addNode(n[4]);
  sub->addNode(n[1]);
  bool deleted = false;
  std::vector<node> wrapped = {n[5], n[1], node(99), n[3], n[4], n[1]};
  // 5, 3 and the nonexistent 99 are dropped. The repeated 1 appears twice, and 1 comes before 4
  // although sub received 4 first.
  EXPECT_EQ(ids(drain<node>(
                new GraphEltIterator<node>(sub, new VectorIterator<node>(wrapped, &deleted)))),
            (std::vector<unsigned int>{1, 4, 1}));
  EXPECT_TRUE(deleted);
  // A null graph keeps everything.
  EXPECT_EQ(
      ids(drain<node>(new GraphEltIterator<node>(nullptr, new VectorIterator<node>(wrapped)))),
      ids(wrapped));
}

TEST(GraphEltIterator, NothingToKeepIsKnownAtConstruction) {
  std::unique_ptr<Graph> g(newGraph());
  std::vector<node> n = g->addNodes(2);
  edge e = g->addEdge(n[0], n[1]);
  Graph *sub = g->addSubGraph();
  std::unique_ptr<Iterator<node>> empty(
      new GraphEltIterator<node>(g.get(), new VectorIterator<node>({})));
  EXPECT_FALSE(empty->hasNext());
  // Edge e exists in the root but was never added to sub, and edge 7 exists in neither; membership
  // is asked of sub alone.
  std::unique_ptr<Iterator<edge>> foreign(
      new GraphEltIterator<edge>(sub, new VectorIterator<edge>({e, edge(7)})));
  EXPECT_FALSE(foreign->hasNext());
}

TEST(UINTIterator, TurnsIdsIntoHandlesAndOwnsTheIds) {
  bool deleted = false;
  // No graph is involved, so the ids are not checked for existence, and 0 is an id like any other
  // that must not end the walk.
  EXPECT_EQ(ids(drain<edge>(
                new UINTIterator<edge>(new VectorIterator<unsigned int>({7, 0, 3}, &deleted)))),
            (std::vector<unsigned int>{7, 0, 3}));
  EXPECT_TRUE(deleted);
}

} // namespace
