// vmr::DoubleEndedArray<T>: the dense array of a MutableContainer. One
// contiguous block with free room at both ends, so that a slot is one
// pointer plus an index away (the store's dense read), and growth by one slot
// at either end is amortised constant time: a full end is re-made with as
// much room as there are slots (at least 8), so the block stays within about
// three times the slots in use.
//
// Slots are copied, never constructed or destroyed one by one: T must be
// trivially copyable (the store's value forms: bool, double, pointers).
// Growing may throw std::bad_alloc and then leaves the array as it was.
#ifndef VEMORA_DOUBLEENDEDARRAY_H
#define VEMORA_DOUBLEENDEDARRAY_H

#include <cstddef>
#include <type_traits>

namespace vmr {

template <typename T> class DoubleEndedArray {
  static_assert(std::is_trivially_copyable<T>::value, "slots are copied as plain values");

public:
  typedef const T *const_iterator;

  DoubleEndedArray() = default;
  ~DoubleEndedArray() { delete[] block; }
  DoubleEndedArray(const DoubleEndedArray &) = delete;
  DoubleEndedArray &operator=(const DoubleEndedArray &) = delete;

  std::size_t size() const { return std::size_t(last - first); }
  bool empty() const { return first == last; }
  T &operator[](std::size_t k) { return first[k]; }
  const T &operator[](std::size_t k) const { return first[k]; }
  const_iterator begin() const { return first; }
  const_iterator end() const { return last; }

  void push_back(const T &value) {
    if (last == blockEnd)
      grow(false);
    *last++ = value;
  }
  void push_front(const T &value) {
    if (first == block)
      grow(true);
    *--first = value;
  }
  // Forgets every slot and frees the block.
  void clear();

private:
  void grow(bool atFront);

  T *block = nullptr;    // the allocation
  T *first = nullptr;    // first slot in use
  T *last = nullptr;     // one past the last slot in use
  T *blockEnd = nullptr; // one past the allocation
};

} // namespace vmr

#include <vemora/cxx/DoubleEndedArray.cxx>

#endif
