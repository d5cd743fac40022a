// Observation: an Observable sends Events to the Observables listening to it.
//
// Contract:
// - Delivery is synchronous: sendEvent() calls treatEvent() of every listener
//   registered when the send starts, on the sending thread, in registration
//   order. A listener removed (or destroyed) during a delivery is not called
//   afterwards in that delivery; one added during it is called from the next.
// - A listener may add or remove listeners from inside treatEvent(), including
//   removing itself from the sender. Exceptions thrown by a listener leave the
//   delivery and reach the sender's caller.
// - Each side remembers the other: destroying a listener unregisters it from
//   everything it listens to, and destroying an observable unregisters all its
//   listeners, so no dangling pointer survives either order of destruction.
// - Registration is idempotent: a listener is called once per event however
//   often it was added.
// - Sending costs one test of an empty vector when nobody listens.
#ifndef VEMORA_OBSERVABLE_H
#define VEMORA_OBSERVABLE_H

#include <vector>

namespace vmr {

class Observable;

class Event {
public:
  enum EventType { VMR_MODIFICATION = 0, VMR_INFORMATION = 1 };
  Event(const Observable &sender, EventType type = VMR_MODIFICATION)
      : _sender(const_cast<Observable *>(&sender)), _type(type) {}
  virtual ~Event() = default;
  Observable *sender() const { return _sender; }
  EventType type() const { return _type; }

private:
  Observable *_sender;
  EventType _type;
};

class Observable {
public:
  Observable() = default;
  // A copy is a new observable: it starts with no listeners and observes
  // nothing.
  Observable(const Observable &) : Observable() {}
  Observable &operator=(const Observable &) { return *this; }
  virtual ~Observable();

  virtual void treatEvents(const std::vector<Event> &events);
  virtual void treatEvent(const Event &event);

  void addListener(Observable *listener) const;
  void removeListener(Observable *listener) const;
  bool hasListeners() const { return !_listeners.empty(); }
  unsigned int countListeners() const { return static_cast<unsigned int>(_listeners.size()); }
  bool isListenedBy(const Observable *listener) const;
  // The number of observables this object listens to.
  unsigned int countObserved() const { return static_cast<unsigned int>(_observed.size()); }

protected:
  void sendEvent(const Event &event);

private:
  mutable std::vector<Observable *> _listeners;      // who hears this object
  mutable std::vector<const Observable *> _observed; // whom this object hears
};

} // namespace vmr

#endif
