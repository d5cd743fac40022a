// Template bodies of vmr::DoubleEndedArray; included by DoubleEndedArray.h only.
#ifndef VEMORA_DOUBLEENDEDARRAY_H
#error "include <vemora/DoubleEndedArray.h> instead"
#endif

#include <algorithm>

namespace vmr {

template <typename T> void DoubleEndedArray<T>::clear() {
  delete[] block;
  block = first = last = blockEnd = nullptr;
}

// A new block with the full end given as much room as there are slots (at
// least 8) and the other end keeping its room; the slots are copied over.
template <typename T> void DoubleEndedArray<T>::grow(bool atFront) {
  const std::size_t used = size();
  const std::size_t extra = std::max<std::size_t>(used, 8);
  const std::size_t front = atFront ? extra : std::size_t(first - block);
  const std::size_t back = atFront ? std::size_t(blockEnd - last) : extra;
  T *fresh = new T[front + used + back];
  std::copy(first, last, fresh + front);
  delete[] block;
  block = fresh;
  first = fresh + front;
  last = first + used;
  blockEnd = last + back;
}

} // namespace vmr
