// Observation: delivery, registration changes during delivery, and either
// order of destruction of observer and observed.
#include <vemora/Observable.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vmr;

namespace {

struct Source : public Observable {
  void fire() { sendEvent(Event(*this)); }
};

// A listener is itself an Observable. The call is counted before onEvent runs, so the count holds
// even when the callback changes registrations or destroys another listener.
struct Counter : public Observable {
  int calls = 0;
  std::function<void()> onEvent;
  void treatEvent(const Event &) override {
    ++calls;
    if (onEvent)
      onEvent();
  }
};

} // namespace

TEST(ObservableTest, DeliversOncePerListenerEvenWhenAddedTwice) {
  Source s;
  Counter a, b;
  s.addListener(&a);
  s.addListener(&a);
  s.addListener(&b);
  s.fire();
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(b.calls, 1);
  EXPECT_EQ(s.countListeners(), 2u);
  s.removeListener(&a);
  s.fire();
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(b.calls, 2);
}

TEST(ObservableTest, ListenersMayUnregisterDuringDelivery) {
  Source s;
  Counter a, b, c;
  a.onEvent = [&] { s.removeListener(&b); }; // b must not be called afterwards
  b.onEvent = [&] { s.removeListener(&b); };
  c.onEvent = [&] { s.removeListener(&c); }; // self-removal
  s.addListener(&a);
  s.addListener(&b);
  s.addListener(&c);
  // Delivery follows the order of adding: a removes b before its turn, so b's own callback does
  // not run; c is called and then removes itself. Only a remains, hence the count of 1.
  s.fire();
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(b.calls, 0);
  EXPECT_EQ(c.calls, 1);
  EXPECT_EQ(s.countListeners(), 1u);
}

TEST(ObservableTest, ListenerDestroyedFirstIsForgotten) {
  Source s;
  auto a = std::make_unique<Counter>();
  s.addListener(a.get());
  // Destroying the listener must withdraw it from s, with no removeListener call by the owner.
  a.reset();
  EXPECT_FALSE(s.hasListeners());
  s.fire(); // would touch freed memory if a were still registered
}

TEST(ObservableTest, ObservedDestroyedFirstIsForgotten) {
  Counter a;
  {
    auto s = std::make_unique<Source>();
    s->addListener(&a);
    auto t = std::make_unique<Source>();
    t->addListener(&a);
    EXPECT_EQ(a.countObserved(), 2u);
    // The link is kept on both sides: destroying s lowers a's count from 2 to 1, and the end of
    // the block, which destroys t, lowers it to 0. The single call comes from t.
    s.reset();
    EXPECT_EQ(a.countObserved(), 1u);
    t->fire();
  }
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(a.countObserved(), 0u);
  // a's destructor runs last and must not reach the destroyed sources.
}

TEST(ObservableTest, ListenerDestroyedDuringDeliveryIsNotCalled) {
  Source s;
  auto victim = std::make_unique<Counter>();
  Counter killer;
  // The killer was added first, so the victim is gone by the time delivery would reach it.
  killer.onEvent = [&] { victim.reset(); };
  s.addListener(&killer);
  s.addListener(victim.get());
  s.fire();
  EXPECT_EQ(killer.calls, 1);
  EXPECT_EQ(s.countListeners(), 1u);
}

TEST(ObservableTest, CopyStartsWithoutListeners) {
  Source s;
  Counter a;
  s.addListener(&a);
  // Copying must not carry the registration of a over, or a would be called for a source it was
  // not added to.
  Source copy(s);
  EXPECT_FALSE(copy.hasListeners());
  copy.fire();
  EXPECT_EQ(a.calls, 0);
}
