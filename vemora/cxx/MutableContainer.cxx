// Template bodies of vmr::MutableContainer; included by MutableContainer.h only.
#ifndef VEMORA_MUTABLECONTAINER_H
#error "include <vemora/MutableContainer.h> instead"
#endif

#include <vemora/Streams.h>

#include <algorithm>
#include <string>
#include <typeinfo>

namespace vmr {

// Name of TYPE in the store's error lines.
template <typename TYPE> inline const char *mutableContainerTypeName() {
  return typeid(TYPE).name();
}
template <> inline const char *mutableContainerTypeName<bool>() {
  return "bool";
}
template <> inline const char *mutableContainerTypeName<double>() {
  return "double";
}

// Writes "<signature>unexpected state value (serious bug)" and a line end.
// Each '#' of the signature stands for the element type name (the returned
// forms of bool and double are the types themselves).
template <typename TYPE> void MutableContainer<TYPE>::reportBadState(const char *signature) {
  std::string text;
  for (const char *c = signature; *c; ++c) {
    if (*c == '#')
      text += mutableContainerTypeName<TYPE>();
    else
      text += *c;
  }
  error() << text << "unexpected state value (serious bug)" << std::endl;
}

template <typename TYPE>
MutableContainer<TYPE>::MutableContainer()
    : vData(new DoubleEndedArray<typename StoredType<TYPE>::Value>()), hData(nullptr),
      minIndex(UINT_MAX), maxIndex(UINT_MAX), defaultValue(StoredType<TYPE>::defaultValue()),
      state(VECT), elementInserted(0), ratio(mutableContainerRatio<TYPE>()), compressing(false) {}

template <typename TYPE> MutableContainer<TYPE>::~MutableContainer() {
  switch (state) {
  case VECT:
    delete vData;
    vData = nullptr;
    break;
  case HASH:
    delete hData;
    hData = nullptr;
    break;
  default:
    reportBadState("vmr::MutableContainer<TYPE>::~MutableContainer() [with TYPE = #]");
    break;
  }
}

// Only the default changes: stored values, bounds and form stay. The dense
// count is re-taken, though: the dense paths of set count a slot exactly when
// it differs from the default, and slots that held the old default (or hold
// the new one) change sides. A stale count would under-count the values the
// caller re-files next and later wrap below zero on resets, after which the
// store would never turn sparse again. The sparse count is the number of map
// keys, which set maintains whatever the default.
template <typename TYPE>
void MutableContainer<TYPE>::setDefault(typename StoredType<TYPE>::ReturnedConstValue value) {
  defaultValue = StoredType<TYPE>::clone(value);
  if (state == VECT) {
    elementInserted = 0;
    for (const typename StoredType<TYPE>::Value &slot : *vData)
      if (!StoredType<TYPE>::equal(slot, defaultValue))
        ++elementInserted;
  }
}

template <typename TYPE>
void MutableContainer<TYPE>::setAll(typename StoredType<TYPE>::ReturnedConstValue value) {
  switch (state) {
  case VECT:
    vData->clear();
    break;
  case HASH:
    delete hData;
    hData = nullptr;
    vData = new DoubleEndedArray<typename StoredType<TYPE>::Value>();
    break;
  default:
    reportBadState("void vmr::MutableContainer<TYPE>::setAll(typename "
                   "vmr::StoredType<TYPE>::ReturnedConstValue) [with TYPE = #; typename "
                   "vmr::StoredType<TYPE>::ReturnedConstValue = #]");
    // The store leaves as an empty dense one, so it must own exactly an
    // empty array whatever storage the bad state left behind.
    delete hData;
    hData = nullptr;
    if (vData == nullptr)
      vData = new DoubleEndedArray<typename StoredType<TYPE>::Value>();
    else
      vData->clear();
    break;
  }
  defaultValue = StoredType<TYPE>::clone(value);
  state = VECT;
  maxIndex = UINT_MAX;
  minIndex = UINT_MAX;
  elementInserted = 0;
}

template <typename TYPE>
void MutableContainer<TYPE>::vectset(unsigned int i, typename StoredType<TYPE>::Value value) {
  if (minIndex == UINT_MAX) {
    minIndex = i;
    maxIndex = i;
    vData->push_back(value);
    ++elementInserted;
    return;
  }
  // A default that equals nothing (a NaN) makes every slot non-default, the
  // slots growth fills with it too, so they count as they appear, as
  // setDefault and vecttohash count them; uncounted, the count would stay at
  // one however many values the array held, and the store would switch form
  // on every write.
  const bool fillIsNonDefault = !StoredType<TYPE>::equal(defaultValue, defaultValue);
  while (i > maxIndex) {
    vData->push_back(defaultValue);
    ++maxIndex;
    if (fillIsNonDefault)
      ++elementInserted;
  }
  while (i < minIndex) {
    vData->push_front(defaultValue);
    --minIndex;
    if (fillIsNonDefault)
      ++elementInserted;
  }
  typename StoredType<TYPE>::Value &slot = (*vData)[i - minIndex];
  typename StoredType<TYPE>::Value oldValue = slot;
  slot = value;
  if (StoredType<TYPE>::equal(oldValue, defaultValue))
    ++elementInserted;
}

template <typename TYPE>
void MutableContainer<TYPE>::set(unsigned int i,
                                 typename StoredType<TYPE>::ReturnedConstValue value) {
  const bool isDefault = StoredType<TYPE>::equal(value, defaultValue);
  if (!compressing && !isDefault) {
    compressing = true;
    compress(std::min(i, minIndex), std::max(i, maxIndex), elementInserted);
    compressing = false;
  }

  if (isDefault) {
    switch (state) {
    case VECT:
      if (i <= maxIndex && i >= minIndex && maxIndex != UINT_MAX) {
        typename StoredType<TYPE>::Value &slot = (*vData)[i - minIndex];
        if (!StoredType<TYPE>::equal(slot, defaultValue)) {
          StoredType<TYPE>::destroy(slot);
          slot = defaultValue;
          --elementInserted;
        }
      }
      return;
    case HASH: {
      auto it = hData->find(i);
      if (it != hData->end()) {
        StoredType<TYPE>::destroy(it->second);
        hData->erase(it);
        --elementInserted;
      }
      return;
    }
    default:
      break;
    }
  } else {
    switch (state) {
    case VECT:
      vectset(i, StoredType<TYPE>::clone(value));
      return;
    case HASH: {
      auto it = hData->find(i);
      if (it == hData->end()) {
        hData->emplace(i, StoredType<TYPE>::clone(value));
        ++elementInserted;
      } else {
        StoredType<TYPE>::destroy(it->second);
        it->second = StoredType<TYPE>::clone(value);
      }
      maxIndex = std::max(maxIndex, i);
      minIndex = std::min(minIndex, i);
      return;
    }
    default:
      break;
    }
  }
  reportBadState("void vmr::MutableContainer<TYPE>::set(unsigned int, typename "
                 "vmr::StoredType<TYPE>::ReturnedConstValue) [with TYPE = #; typename "
                 "vmr::StoredType<TYPE>::ReturnedConstValue = #]");
}

template <typename TYPE>
typename StoredType<TYPE>::ReturnedConstValue
MutableContainer<TYPE>::getOther(unsigned int i) const {
  if (state == HASH) {
    auto it = hData->find(i);
    if (it != hData->end())
      return StoredType<TYPE>::get(it->second);
    return StoredType<TYPE>::get(defaultValue);
  }
  reportBadState("typename vmr::StoredType<TYPE>::ReturnedConstValue "
                 "vmr::MutableContainer<TYPE>::get(unsigned int) const [with TYPE = #; typename "
                 "vmr::StoredType<TYPE>::ReturnedConstValue = #]");
  return StoredType<TYPE>::get(defaultValue);
}

template <typename TYPE>
typename StoredType<TYPE>::ReturnedValue MutableContainer<TYPE>::get(unsigned int i,
                                                                     bool &notDefault) const {
  if (maxIndex == UINT_MAX) {
    notDefault = false;
    return StoredType<TYPE>::get(defaultValue);
  }
  switch (state) {
  case VECT:
    if (i > maxIndex || i < minIndex) {
      notDefault = false;
      return StoredType<TYPE>::get(defaultValue);
    } else {
      const typename StoredType<TYPE>::Value &slot = (*vData)[i - minIndex];
      notDefault = !StoredType<TYPE>::equal(slot, defaultValue);
      return StoredType<TYPE>::get(slot);
    }
  case HASH: {
    auto it = hData->find(i);
    if (it != hData->end()) {
      notDefault = true;
      return StoredType<TYPE>::get(it->second);
    }
    notDefault = false;
    return StoredType<TYPE>::get(defaultValue);
  }
  default:
    reportBadState("typename vmr::StoredType<TYPE>::ReturnedValue "
                   "vmr::MutableContainer<TYPE>::get(unsigned int, bool&) const [with TYPE = #; "
                   "typename vmr::StoredType<TYPE>::ReturnedValue = #]");
    notDefault = false;
    return StoredType<TYPE>::get(defaultValue);
  }
}

template <typename TYPE> void MutableContainer<TYPE>::vecttohash() {
  hData = new std::unordered_map<unsigned int, typename StoredType<TYPE>::Value>(elementInserted);
  unsigned int newMaxIndex = 0;
  unsigned int newMinIndex = UINT_MAX;
  elementInserted = 0;
  for (size_t k = 0; k < vData->size(); ++k) {
    const typename StoredType<TYPE>::Value &slot = (*vData)[k];
    if (!StoredType<TYPE>::equal(slot, defaultValue)) {
      const unsigned int i = minIndex + static_cast<unsigned int>(k);
      (*hData)[i] = slot;
      newMaxIndex = std::max(newMaxIndex, i);
      newMinIndex = std::min(newMinIndex, i);
      ++elementInserted;
    }
  }
  maxIndex = newMaxIndex;
  minIndex = newMinIndex;
  delete vData;
  vData = nullptr;
  state = HASH;
}

template <typename TYPE> void MutableContainer<TYPE>::hashtovect() {
  vData = new DoubleEndedArray<typename StoredType<TYPE>::Value>();
  minIndex = UINT_MAX;
  maxIndex = UINT_MAX;
  elementInserted = 0;
  state = VECT;
  for (const auto &entry : *hData) {
    if (!StoredType<TYPE>::equal(entry.second, defaultValue))
      vectset(entry.first, entry.second);
  }
  delete hData;
  hData = nullptr;
}

template <typename TYPE>
void MutableContainer<TYPE>::compress(unsigned int min, unsigned int max, unsigned int nbElements) {
  if (max == UINT_MAX || (max - min) < 10)
    return;
  const double limitValue = ratio * (double(max - min) + 1.0);
  switch (state) {
  case VECT:
    if (double(nbElements) < limitValue)
      vecttohash();
    break;
  case HASH:
    if (double(nbElements) > limitValue * 1.5)
      hashtovect();
    break;
  default:
    reportBadState("void vmr::MutableContainer<TYPE>::compress(unsigned int, unsigned int, "
                   "unsigned int) [with TYPE = #]");
    break;
  }
}

template <typename TYPE>
IteratorValue *
MutableContainer<TYPE>::findAllValues(typename StoredType<TYPE>::ReturnedConstValue value,
                                      bool equal) const {
  if (equal && StoredType<TYPE>::equal(defaultValue, value))
    return nullptr;
  switch (state) {
  case VECT:
    return new IteratorVect<TYPE>(value, equal, vData, minIndex);
  case HASH:
    return new IteratorHash<TYPE>(value, equal, hData);
  default:
    reportBadState("vmr::IteratorValue* vmr::MutableContainer<TYPE>::findAllValues(typename "
                   "vmr::StoredType<TYPE>::ReturnedConstValue, bool) const [with TYPE = #; "
                   "typename vmr::StoredType<TYPE>::ReturnedConstValue = #]");
    return nullptr;
  }
}

} // namespace vmr
