// Value iterators: walks over the indices of a MutableContainer's dense array
// (IteratorVect) or sparse map (IteratorHash) that hold, or do not hold, a
// given value. They walk the storage in place, lazily, and are valid only
// while the container stays alive and unchanged.
//
// Selection: an index is selected when StoredType<TYPE>::equal(stored, _value)
// gives the same truth value as _equal. Dense walks yield ascending indices
// and examine every slot of the array (default slots included); sparse walks
// yield the map's own order and examine only stored entries.
#ifndef VEMORA_ITERATORVALUE_H
#define VEMORA_ITERATORVALUE_H

#include <vemora/DataSet.h>
#include <vemora/DoubleEndedArray.h>
#include <vemora/Iterator.h>
#include <vemora/StoredType.h>

#include <climits>
#include <unordered_map>

namespace vmr {

struct IteratorValue : public Iterator<unsigned int> {
  IteratorValue() = default;
  ~IteratorValue() override = default;
  // Stores the value at the current index into val (a TypedValueContainer of
  // the container's element type), then behaves as next().
  virtual unsigned int nextValue(DataMem &val) = 0;
};

template <typename TYPE> class IteratorVect : public IteratorValue {
public:
  IteratorVect(const TYPE &value, bool equal,
               DoubleEndedArray<typename StoredType<TYPE>::Value> *vData, unsigned int minIndex)
      : _value(value), _equal(equal), _pos(minIndex), vData(vData), it(vData->begin()) {
    while (it != vData->end() && !selected())
      advance();
  }

  bool hasNext() override { return _pos != UINT_MAX && it != vData->end(); }

  unsigned int next() override {
    unsigned int current = _pos;
    do
      advance();
    while (it != vData->end() && !selected());
    return current;
  }

  unsigned int nextValue(DataMem &val) override {
    static_cast<TypedValueContainer<TYPE> &>(val).value = StoredType<TYPE>::get(*it);
    return next();
  }

private:
  bool selected() const { return StoredType<TYPE>::equal(*it, _value) == _equal; }
  void advance() {
    ++it;
    ++_pos;
  }

  const TYPE _value;
  bool _equal;
  unsigned int _pos;
  DoubleEndedArray<typename StoredType<TYPE>::Value> *vData;
  typename DoubleEndedArray<typename StoredType<TYPE>::Value>::const_iterator it;
};

template <typename TYPE> class IteratorHash : public IteratorValue {
public:
  IteratorHash(const TYPE &value, bool equal,
               std::unordered_map<unsigned int, typename StoredType<TYPE>::Value> *hData)
      : _value(value), _equal(equal), hData(hData), it(hData->begin()) {
    while (it != hData->end() && !selected())
      ++it;
  }

  bool hasNext() override { return it != hData->end(); }

  unsigned int next() override {
    unsigned int current = it->first;
    do
      ++it;
    while (it != hData->end() && !selected());
    return current;
  }

  unsigned int nextValue(DataMem &val) override {
    static_cast<TypedValueContainer<TYPE> &>(val).value = StoredType<TYPE>::get(it->second);
    return next();
  }

private:
  bool selected() const { return StoredType<TYPE>::equal(it->second, _value) == _equal; }

  const TYPE _value;
  bool _equal;
  std::unordered_map<unsigned int, typename StoredType<TYPE>::Value> *hData;
  typename std::unordered_map<unsigned int, typename StoredType<TYPE>::Value>::const_iterator it;
};

} // namespace vmr

#endif
