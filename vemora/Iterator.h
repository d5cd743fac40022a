// The framework's forward iterator and the id-to-handle adapter.
//
// Contract: next() is called only after hasNext() answered true. Whoever
// receives an iterator owns it and deletes it after its walk, also when an
// exception interrupts the walk; an iterator that wraps another owns and
// deletes the wrapped one.
#ifndef VEMORA_ITERATOR_H
#define VEMORA_ITERATOR_H

namespace vmr {

template <typename itType> struct Iterator {
  Iterator() = default;
  Iterator(const Iterator &) = delete;
  Iterator &operator=(const Iterator &) = delete;
  virtual ~Iterator() = default;
  // Returns the current element and advances.
  virtual itType next() = 0;
  virtual bool hasNext() = 0;
};

// Turns an iterator over raw element ids into one over node or edge handles.
template <typename TYPE> class UINTIterator : public Iterator<TYPE> {
public:
  explicit UINTIterator(Iterator<unsigned int> *it) : it(it) {}
  ~UINTIterator() override { delete it; }
  TYPE next() override { return TYPE(it->next()); }
  bool hasNext() override { return it->hasNext(); }

private:
  Iterator<unsigned int> *it;
};

} // namespace vmr

#endif
