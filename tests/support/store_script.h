// A byte string read as a script of operations on a vmr::MutableContainer,
// each step checked against a plain model: what every index may read back,
// and the default value. Shared by the fuzz target and the regression tests.
//
// Script: each operation is one byte (its low 3 bits choose it) followed by
// its operands; a script ends with its bytes. Indices are taken from a fixed
// set of 48 (a dense run 0..23, scattered middle values, and values up to
// UINT_MAX - 1, the largest valid index); values from a table for the type
// (for double: both zeros, infinities, NaNs, the smallest denormal, ...), or
// raw 8 bytes.
//
// The model. A store may hold an index physically ("covered": a dense slot or
// a map key) or not; uncovered indices read the current default. Which
// indices are covered depends on the form the store chose, and after
// setDefault a covered index that held the old default goes on reading it, so
// the model keeps, for each index, every state the store may be in: possibly
// uncovered, and the values it may hold if covered. A write of a non-default
// value makes its index exactly "covered with that value", and may (form
// switch, dense growth) cover any other index with the default or drop a
// covered value equal to the default; nothing else ever changes what an
// index reads. Indices outside the set share one such state.
//
// After every step, for all 48 indices and 16 probes between them: get(i) is
// one of the readings the model allows, get(i, notDefault) agrees with it,
// and the count of non-default values lies between what the model knows and
// what findAll(default, false) lists (exactly that when no setDefault came
// since the last setAll). A findAll step checks its list as a set: no index
// twice, each listed index selected by the value, nextValue() giving that
// index's value, and every index the model knows to be stored and selected
// listed. For double, equality is IEEE (a NaN equals nothing) and "the same
// reading" means both NaN, or the same bits (so 0.0 and -0.0 differ).
#ifndef VEMORA_FUZZ_STORE_SCRIPT_H
#define VEMORA_FUZZ_STORE_SCRIPT_H

#include <vemora/DataSet.h>
#include <vemora/IteratorValue.h>
#include <vemora/MutableContainer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vmrfuzz {

constexpr unsigned int STORE_INDICES[] = {
    0,           1,           2,           3,           4,           5,           6,
    7,           8,           9,           10,          11,          12,          13,
    14,          15,          16,          17,          18,          19,          20,
    21,          22,          23,          30,          37,          50,          64,
    100,         128,         200,         255,         256,         1000,        1012,
    1013,        4096,        65535,       65536,       1u << 20,    2147483647u, 2147483648u,
    3000000000u, 4294967290u, 4294967291u, 4294967292u, 4294967293u, 4294967294u};
constexpr std::size_t STORE_SLOTS = sizeof(STORE_INDICES) / sizeof(STORE_INDICES[0]);

// Indices outside STORE_INDICES, some inside a dense run's reach.
constexpr unsigned int STORE_PROBES[] = {
    24,  25,   29,   31,   63,         65,          99,          101,
    999, 1011, 1014, 4095, 123456789u, 2147483646u, 4294967289u, 3000000001u};

template <typename T> struct Values;

template <> struct Values<bool> {
  static bool table(std::uint8_t b) { return (b & 1) != 0; }
  static bool raw(const std::uint8_t *p) { return (p[0] & 1) != 0; }
  static bool same(bool a, bool b) { return a == b; }
  static bool isNaN(bool) { return false; }
  static std::string text(bool v) { return v ? "true" : "false"; }
};

template <> struct Values<double> {
  static double table(std::uint8_t b) {
    static const double values[16] = {0.0,
                                      -0.0,
                                      1.0,
                                      -1.0,
                                      0.5,
                                      42.0,
                                      1e308,
                                      -1e308,
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN(),
                                      -std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::denorm_min(),
                                      std::numeric_limits<double>::min(),
                                      3.0,
                                      std::numeric_limits<double>::max()};
    return values[b & 15];
  }
  static double raw(const std::uint8_t *p) {
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static bool same(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
      return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
  }
  static bool isNaN(double v) { return std::isnan(v); }
  static std::string text(double v) {
    std::ostringstream out;
    out.precision(17);
    out << v;
    if (v == 0.0 && std::signbit(v))
      return "-0";
    return out.str();
  }
};

// Every state the store may keep one index in.
template <typename T> struct Cell {
  bool uncovered = true;
  std::vector<T> covered; // no two the same reading

  void cover(T v) {
    for (T x : covered)
      if (Values<T>::same(x, v))
        return;
    covered.push_back(v);
  }
  void setExactly(T v) {
    uncovered = false;
    covered.assign(1, v);
  }
  bool allows(T reading, T def) const {
    if (uncovered && Values<T>::same(reading, def))
      return true;
    for (T x : covered)
      if (Values<T>::same(reading, x))
        return true;
    return false;
  }
  // Certainly held, with a value that is not equal to the default.
  bool surelyNonDefault(T def) const {
    if (uncovered || covered.empty())
      return false;
    for (T x : covered)
      if (x == def)
        return false;
    return true;
  }
};

template <typename T> class StoreScript {
public:
  // Runs the script; false, with the first discrepancy in failure, when the
  // store and the model disagree.
  bool run(const std::uint8_t *data, std::size_t size, std::string &failure);

private:
  bool fail(const std::string &what);
  Cell<T> &cellOf(unsigned int index);
  const Cell<T> *knownCell(unsigned int index) const;
  void set(std::size_t slot, T value);
  void setAll(T value);
  void setDefault(T value);
  bool findAll(T value, bool equal, bool useNextValue);
  bool checkAll();
  bool checkIndex(unsigned int index, const Cell<T> &cell);
  bool listNonDefault(std::size_t &count);

  vmr::MutableContainer<T> store;
  Cell<T> cells[STORE_SLOTS];
  Cell<T> background;
  T def = vmr::StoredType<T>::defaultValue();
  bool defaultChangedSinceSetAll = false;
  std::size_t step = 0;
  // The current operation, formatted only when a check fails.
  const char *opName = "start";
  unsigned int opIndex = 0;
  T opValue{};
  std::size_t opLength = 0;
  std::string *error = nullptr;
};

template <typename T> bool StoreScript<T>::fail(const std::string &what) {
  std::ostringstream out;
  out << "step " << step << " (" << opName << " index " << opIndex << " value "
      << Values<T>::text(opValue) << " length " << opLength << "), default " << Values<T>::text(def)
      << ": " << what;
  *error = out.str();
  return false;
}

template <typename T> Cell<T> &StoreScript<T>::cellOf(unsigned int index) {
  for (std::size_t s = 0; s < STORE_SLOTS; ++s)
    if (STORE_INDICES[s] == index)
      return cells[s];
  return background;
}

template <typename T> const Cell<T> *StoreScript<T>::knownCell(unsigned int index) const {
  for (std::size_t s = 0; s < STORE_SLOTS; ++s)
    if (STORE_INDICES[s] == index)
      return &cells[s];
  return &background;
}

template <typename T> void StoreScript<T>::set(std::size_t slot, T value) {
  store.set(STORE_INDICES[slot], value);
  Cell<T> &target = cells[slot];
  if (value == def) {
    // Dense: a slot not equal to the default is overwritten with it; sparse:
    // a key is erased; outside the dense bounds nothing happens.
    Cell<T> next;
    next.uncovered = target.uncovered || !target.covered.empty();
    for (T x : target.covered)
      next.cover(x == def ? x : def);
    target = next;
    return;
  }
  // A form switch or dense growth may cover any other index with the
  // default, or drop a held value equal to the default.
  auto widen = [this](Cell<T> &c) {
    bool mayDrop = false;
    for (T x : c.covered)
      mayDrop = mayDrop || x == def;
    if (c.uncovered)
      c.cover(def);
    if (mayDrop)
      c.uncovered = true;
  };
  for (std::size_t s = 0; s < STORE_SLOTS; ++s)
    if (s != slot)
      widen(cells[s]);
  widen(background);
  target.setExactly(value);
}

template <typename T> void StoreScript<T>::setAll(T value) {
  store.setAll(value);
  for (Cell<T> &c : cells)
    c = Cell<T>();
  background = Cell<T>();
  def = value;
  defaultChangedSinceSetAll = false;
}

template <typename T> void StoreScript<T>::setDefault(T value) {
  store.setDefault(value);
  def = value;
  defaultChangedSinceSetAll = true;
}

template <typename T> bool StoreScript<T>::checkIndex(unsigned int index, const Cell<T> &cell) {
  const T reading = store.get(index);
  if (!cell.allows(reading, def))
    return fail("get(" + std::to_string(index) + ") read " + Values<T>::text(reading) +
                ", which the model does not allow");
  bool notDefault = false;
  const T again = store.get(index, notDefault);
  if (!Values<T>::same(again, reading))
    return fail("get(" + std::to_string(index) + ", notDefault) read " + Values<T>::text(again) +
                " but get(" + std::to_string(index) + ") read " + Values<T>::text(reading));
  // A reading other than the default's own bits comes from a held value.
  if (!Values<T>::same(reading, def) && !(reading == def) && !notDefault)
    return fail("get(" + std::to_string(index) + ", notDefault) reads the held value " +
                Values<T>::text(reading) + " but says it is the default");
  if (cell.covered.empty() && notDefault)
    return fail("get(" + std::to_string(index) +
                ", notDefault) says non-default for an index that holds nothing");
  return true;
}

template <typename T> bool StoreScript<T>::listNonDefault(std::size_t &count) {
  std::unique_ptr<vmr::Iterator<unsigned int>> it(store.findAll(def, false));
  if (!it)
    return fail("findAll(default, false) returned null");
  count = 0;
  while (it->hasNext()) {
    it->next();
    ++count;
  }
  return true;
}

template <typename T> bool StoreScript<T>::checkAll() {
  for (std::size_t s = 0; s < STORE_SLOTS; ++s)
    if (!checkIndex(STORE_INDICES[s], cells[s]))
      return false;
  for (unsigned int probe : STORE_PROBES)
    if (!checkIndex(probe, background))
      return false;

  std::size_t surely = 0;
  for (const Cell<T> &c : cells)
    surely += c.surelyNonDefault(def) ? 1 : 0;
  const unsigned int count = store.numberOfNonDefaultValues();
  if (count < surely)
    return fail("numberOfNonDefaultValues() is " + std::to_string(count) + " but " +
                std::to_string(surely) + " indices certainly hold a non-default value");
  std::size_t listed = 0;
  if (!listNonDefault(listed))
    return false;
  if (count < listed || (!defaultChangedSinceSetAll && count != listed))
    return fail("numberOfNonDefaultValues() is " + std::to_string(count) +
                " but findAll(default, false) lists " + std::to_string(listed));
  return true;
}

template <typename T> bool StoreScript<T>::findAll(T value, bool equal, bool useNextValue) {
  std::unique_ptr<vmr::Iterator<unsigned int>> it(store.findAll(value, equal));
  const std::string query = "findAll(" + Values<T>::text(value) + (equal ? ", true)" : ", false)");
  if (equal && value == def) {
    if (it)
      return fail(query + " for the default must return null");
    return true;
  }
  if (!it)
    return fail(query + " returned null");
  auto *values = dynamic_cast<vmr::IteratorValue *>(it.get());
  std::set<unsigned int> seen;
  bool alternate = false;
  while (it->hasNext()) {
    unsigned int index;
    T given{};
    bool withValue = false;
    if (useNextValue && values != nullptr) {
      alternate = !alternate;
      withValue = alternate;
    }
    if (withValue) {
      vmr::TypedValueContainer<T> holder;
      index = values->nextValue(holder);
      given = holder.value;
    } else {
      index = it->next();
    }
    if (index == UINT_MAX)
      return fail(query + " listed the invalid index");
    if (!seen.insert(index).second)
      return fail(query + " listed " + std::to_string(index) + " twice");
    const T reading = store.get(index);
    if ((reading == value) != equal)
      return fail(query + " listed " + std::to_string(index) + ", which reads " +
                  Values<T>::text(reading));
    if (withValue && !Values<T>::same(given, reading))
      return fail(query + " nextValue gave " + Values<T>::text(given) + " for " +
                  std::to_string(index) + ", which reads " + Values<T>::text(reading));
    if (!knownCell(index)->allows(reading, def))
      return fail(query + " listed " + std::to_string(index) + " reading " +
                  Values<T>::text(reading) + ", which the model does not allow");
  }
  // What must be listed: a selected index that surely holds its value.
  auto mustList = [&](unsigned int index) {
    const T reading = store.get(index);
    if ((reading == value) != equal)
      return false;
    // The default's own bits may be read from no slot at all.
    return !Values<T>::same(reading, def);
  };
  for (unsigned int index : STORE_INDICES)
    if (mustList(index) && seen.count(index) == 0)
      return fail(query + " missed " + std::to_string(index) + ", which holds " +
                  Values<T>::text(store.get(index)));
  for (unsigned int index : STORE_PROBES)
    if (mustList(index) && seen.count(index) == 0)
      return fail(query + " missed " + std::to_string(index) + ", which holds " +
                  Values<T>::text(store.get(index)));
  return true;
}

template <typename T>
bool StoreScript<T>::run(const std::uint8_t *data, std::size_t size, std::string &failure) {
  error = &failure;
  std::size_t at = 0;
  auto byte = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
  auto raw = [&]() -> T {
    std::uint8_t bytes[8];
    for (std::uint8_t &b : bytes)
      b = byte();
    return Values<T>::raw(bytes);
  };
  if (!checkAll())
    return false;
  while (at < size) {
    ++step;
    const std::uint8_t code = byte();
    opLength = 1;
    switch (code & 7) {
    case 0: { // set a value from the table
      const std::size_t slot = byte() % STORE_SLOTS;
      opName = "set";
      opIndex = STORE_INDICES[slot];
      opValue = Values<T>::table(byte());
      set(slot, opValue);
      break;
    }
    case 1: { // reset to the default
      const std::size_t slot = byte() % STORE_SLOTS;
      opName = "set to the default";
      opIndex = STORE_INDICES[slot];
      opValue = def;
      set(slot, def);
      break;
    }
    case 2: { // a run of neighbouring indices, to cross the form thresholds
      const std::size_t first = byte() % STORE_SLOTS;
      opName = "set a run";
      opIndex = STORE_INDICES[first];
      opLength = 1 + (code >> 3);
      opValue = Values<T>::table(byte());
      for (std::size_t k = 0; k < opLength && first + k < STORE_SLOTS; ++k)
        set(first + k, opValue);
      break;
    }
    case 3:
      opName = "setAll";
      opValue = Values<T>::table(byte());
      setAll(opValue);
      break;
    case 4:
      opName = "setDefault";
      opValue = Values<T>::table(byte());
      setDefault(opValue);
      break;
    case 5: {
      const bool equal = (code & 16) != 0;
      opName = equal ? "findAll equal" : "findAll not equal";
      opValue = (code & 8) ? def : Values<T>::table(byte());
      if (!findAll(opValue, equal, (code & 32) != 0))
        return false;
      break;
    }
    case 6: { // a raw value
      const std::size_t slot = byte() % STORE_SLOTS;
      opName = "set raw";
      opIndex = STORE_INDICES[slot];
      opValue = raw();
      set(slot, opValue);
      break;
    }
    default: // a raw default
      opName = (code & 8) ? "setAll raw" : "setDefault raw";
      opValue = raw();
      if (code & 8)
        setAll(opValue);
      else
        setDefault(opValue);
      break;
    }
    if (!checkAll())
      return false;
  }
  return true;
}

// Runs the script on a bool store, then on a double store.
inline bool runStoreScripts(const std::uint8_t *data, std::size_t size, std::string &failure) {
  StoreScript<bool> booleans;
  if (!booleans.run(data, size, failure)) {
    failure = "bool store, " + failure;
    return false;
  }
  StoreScript<double> doubles;
  if (!doubles.run(data, size, failure)) {
    failure = "double store, " + failure;
    return false;
  }
  return true;
}

} // namespace vmrfuzz

#endif
