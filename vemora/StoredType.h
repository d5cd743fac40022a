// vmr::StoredType<TYPE>: how stores and properties hold, pass and compare
// values of TYPE. Scalar types pass by value and compare with == (IEEE for
// double: a NaN equals nothing).
#ifndef VEMORA_STOREDTYPE_H
#define VEMORA_STOREDTYPE_H

namespace vmr {

template <typename TYPE> struct StoredType {
  typedef TYPE Value;
  typedef TYPE ReturnedValue;
  typedef TYPE ReturnedConstValue;

  static bool equal(const TYPE a, const TYPE b) { return a == b; }
  static Value clone(const TYPE v) { return v; }
  static void destroy(Value) {}
  static ReturnedValue get(const Value v) { return v; }
  static Value defaultValue() { return TYPE(); }
};

} // namespace vmr

#endif
