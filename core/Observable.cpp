/*
 * Keeps the links between observed objects and their listeners and delivers events along them.
 * Each link is stored at both ends, in the _listeners of the observed object and the _observed of
 * the listener, so adding, removing and destroying must update both. Either side may therefore be
 * destroyed first without leaving a dangling pointer at the other.
 */
#include <vemora/Observable.h>

#include <algorithm>

namespace vmr {

namespace {
template <typename T> bool eraseOne(std::vector<T> &v, T x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it == v.end())
    return false;
  v.erase(it);
  return true;
}
} // namespace

Observable::~Observable() {
  for (Observable *listener : _listeners)
    eraseOne(listener->_observed, static_cast<const Observable *>(this));
  for (const Observable *observed : _observed)
    eraseOne(observed->_listeners, this);
}

void Observable::treatEvents(const std::vector<Event> &events) {
  for (const Event &ev : events)
    treatEvent(ev);
}

void Observable::treatEvent(const Event &) {}

void Observable::addListener(Observable *listener) const {
  // Refusing a duplicate keeps one entry per link, which is why eraseOne may stop at the first
  // match.
  if (listener == nullptr || isListenedBy(listener))
    return;
  _listeners.push_back(listener);
  listener->_observed.push_back(this);
}

void Observable::removeListener(Observable *listener) const {
  if (eraseOne(_listeners, listener))
    eraseOne(listener->_observed, static_cast<const Observable *>(this));
}

bool Observable::isListenedBy(const Observable *listener) const {
  return std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end();
}

void Observable::sendEvent(const Event &event) {
  if (_listeners.empty())
    return;
  if (_listeners.size() == 1) {
    // The common case needs no snapshot: nothing else can be skipped.
    _listeners.front()->treatEvent(event);
    return;
  }
  // Listeners may unregister (themselves or others) while being called: walk a
  // snapshot and skip whoever left meanwhile.
  const std::vector<Observable *> snapshot = _listeners;
  // The test is against the live list. With listeners A, B and C, if A removes C, C is still in
  // the snapshot but is not called. A listener destroyed meanwhile has left _listeners too, so its
  // pointer is compared but not dereferenced. One added during the walk waits for the next event.
  for (Observable *listener : snapshot)
    if (isListenedBy(listener))
      listener->treatEvent(event);
}

} // namespace vmr
