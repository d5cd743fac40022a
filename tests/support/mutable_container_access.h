// Test-only view of a MutableContainer's private state, through the friend
// the container declares for this purpose: the form, the bounds, the count
// and the storage sizes, and a way to force an invalid form to reach the
// error guards. Shared by the store and value iterator tests, with the two
// values their typed suites write.
#ifndef VEMORA_TESTS_MUTABLE_CONTAINER_ACCESS_H
#define VEMORA_TESTS_MUTABLE_CONTAINER_ACCESS_H

#include <vemora/MutableContainer.h>

#include <cstddef>
#include <unordered_map>

namespace vmr {

struct MutableContainerTestAccess {
  static constexpr int VECT = 0;
  static constexpr int HASH = 1;
  static constexpr int INVALID = 2;

  template <typename T> static int state(const MutableContainer<T> &c) {
    return static_cast<int>(c.state);
  }
  template <typename T> static unsigned int minIndex(const MutableContainer<T> &c) {
    return c.minIndex;
  }
  template <typename T> static unsigned int maxIndex(const MutableContainer<T> &c) {
    return c.maxIndex;
  }
  template <typename T> static unsigned int elementInserted(const MutableContainer<T> &c) {
    return c.elementInserted;
  }
  template <typename T> static double ratio(const MutableContainer<T> &c) { return c.ratio; }
  template <typename T> static bool compressing(const MutableContainer<T> &c) {
    return c.compressing;
  }
  template <typename T> static bool hasArray(const MutableContainer<T> &c) {
    return c.vData != nullptr;
  }
  template <typename T> static bool hasMap(const MutableContainer<T> &c) {
    return c.hData != nullptr;
  }
  // Number of slots of the dense array, of entries of the sparse map.
  template <typename T> static std::size_t arraySize(const MutableContainer<T> &c) {
    return c.vData->size();
  }
  template <typename T> static std::size_t mapSize(const MutableContainer<T> &c) {
    return c.hData->size();
  }

  template <typename T> static void forceState(MutableContainer<T> &c, int s) {
    c.state = static_cast<typename MutableContainer<T>::State>(s);
  }

  // The storage itself, so that a test can see it outlive a destructor run
  // in an invalid state (which frees nothing) and free it afterwards.
  template <typename T>
  static DoubleEndedArray<typename StoredType<T>::Value> *array(const MutableContainer<T> &c) {
    return c.vData;
  }
  template <typename T>
  static std::unordered_map<unsigned int, typename StoredType<T>::Value> *
  map(const MutableContainer<T> &c) {
    return c.hData;
  }
};

} // namespace vmr

namespace vmr_test {

// Per element type of the typed store suites: def is a fresh store's default,
// other a second value.
template <typename T> struct Values;
template <> struct Values<bool> {
  static constexpr bool def = false;
  static constexpr bool other = true;
  static constexpr const char *name = "bool";
};
template <> struct Values<double> {
  static constexpr double def = 0.0;
  static constexpr double other = 1.5;
  static constexpr const char *name = "double";
};

} // namespace vmr_test

#endif
