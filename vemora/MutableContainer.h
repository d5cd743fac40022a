// vmr::MutableContainer<TYPE>: the store of a property's node or edge values,
// mapping an element index to a value, every index without a value of its own
// reading the shared default.
//
// Two forms, switched by the store itself on writes of non-default values:
// - dense (VECT): a double-ended array holding one slot per index from
//   minIndex to maxIndex, default values included; reads are one bounds test
//   and one index;
// - sparse (HASH): a hash map holding only the non-default values; reads are
//   one look-up.
// Rule (compress): before a non-default write that makes the covered span s
// (s >= 11) the store turns sparse when fewer than ratio * s values are
// non-default, and dense again when more than 1.5 * ratio * s are. The dense
// array so grows by at most 1/ratio slots per value it holds.
//
// Index UINT_MAX (the invalid element) is never stored: it marks a missing
// bound. No internal synchronisation: writes need exclusive access.
#ifndef VEMORA_MUTABLECONTAINER_H
#define VEMORA_MUTABLECONTAINER_H

#include <vemora/DoubleEndedArray.h>
#include <vemora/IteratorValue.h>
#include <vemora/StoredType.h>

#include <climits>
#include <unordered_map>

namespace vmr {

// Density threshold of a store of TYPE. A hash entry costs about three
// pointers (chain link, bucket slot, allocator header) beyond the value it
// holds, so below sizeof(Value) / (3 * sizeof(void*) + sizeof(Value)) non-
// default values per slot the map is the smaller form. bool keeps the
// framework's fixed 1/13; double comes to 8 / 32 = 1/4 on 64-bit builds.
template <typename TYPE> inline double mutableContainerRatio() {
  return double(sizeof(typename StoredType<TYPE>::Value)) /
         (3.0 * double(sizeof(void *)) + double(sizeof(typename StoredType<TYPE>::Value)));
}
template <> inline double mutableContainerRatio<bool>() {
  return 1.0 / 13.0;
}

template <typename TYPE> class MutableContainer {
  friend struct MutableContainerTestAccess;

public:
  MutableContainer();
  ~MutableContainer();
  MutableContainer(const MutableContainer &) = delete;
  MutableContainer &operator=(const MutableContainer &) = delete;

  void setDefault(typename StoredType<TYPE>::ReturnedConstValue value);
  void setAll(typename StoredType<TYPE>::ReturnedConstValue value);
  void set(unsigned int i, typename StoredType<TYPE>::ReturnedConstValue value);

  typename StoredType<TYPE>::ReturnedConstValue get(unsigned int i) const {
    if (maxIndex == UINT_MAX)
      return StoredType<TYPE>::get(defaultValue);
    if (state == VECT) {
      if (i > maxIndex || i < minIndex)
        return StoredType<TYPE>::get(defaultValue);
      return StoredType<TYPE>::get((*vData)[i - minIndex]);
    }
    return getOther(i);
  }

  typename StoredType<TYPE>::ReturnedValue get(unsigned int i, bool &notDefault) const;

  typename StoredType<TYPE>::ReturnedConstValue getDefault() const {
    return StoredType<TYPE>::get(defaultValue);
  }
  bool hasNonDefaultValue(unsigned int i) const {
    bool notDefault;
    get(i, notDefault);
    return notDefault;
  }
  unsigned int numberOfNonDefaultValues() const { return elementInserted; }

  // Iterator over the indices whose value equals (equal) or differs from
  // (!equal) value; null when equal and value is the default, since indices
  // holding the default are not listed. The caller owns the iterator.
  Iterator<unsigned int> *findAll(typename StoredType<TYPE>::ReturnedConstValue value,
                                  bool equal = true) const {
    return findAllValues(value, equal);
  }

private:
  // A fixed underlying type makes every int a valid State, so the guards
  // against a value that is neither form stay meaningful.
  enum State : int { VECT = 0, HASH = 1 };

  typename StoredType<TYPE>::ReturnedConstValue getOther(unsigned int i) const;
  void vectset(unsigned int i, typename StoredType<TYPE>::Value value);
  void vecttohash();
  void hashtovect();
  void compress(unsigned int min, unsigned int max, unsigned int nbElements);
  IteratorValue *findAllValues(typename StoredType<TYPE>::ReturnedConstValue value,
                               bool equal) const;
  static void reportBadState(const char *signature);

  DoubleEndedArray<typename StoredType<TYPE>::Value> *vData;
  std::unordered_map<unsigned int, typename StoredType<TYPE>::Value> *hData;
  unsigned int minIndex;
  unsigned int maxIndex;
  typename StoredType<TYPE>::Value defaultValue;
  State state;
  unsigned int elementInserted;
  double ratio;
  bool compressing;
};

} // namespace vmr

#include <vemora/cxx/MutableContainer.cxx>

#endif
