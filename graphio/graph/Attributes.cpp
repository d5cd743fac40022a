/*
 * Turns attribute text into typed values and back, and stores them sparsely: a column keeps a
 * sorted list of element indices and, in step with it, one value vector chosen by the column's
 * type. Text enters through parseAttributeValue, which hands numbers to the integer or real
 * parser, and AttributeColumn::parse passes the result on to set. appendXsdValue goes the other
 * way, and widen chains the two to carry a default over to a new type. A table finds its columns
 * through a map from name to position.
 */
#include "graphio/graph/Attributes.h"

#include "graphio/text/NumberText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace vmr::graphio {

namespace {

// Indexed by the enum's value, so the order must be that of AttributeType; typeNamed casts a
// position in this array back to the enum.
const char *const names[] = {"boolean", "int", "long", "float", "double", "string"};

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// Folds ASCII letters only, so the outcome does not depend on the locale.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z')
      x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z')
      y = static_cast<char>(y - 'A' + 'a');
    if (x != y)
      return false;
  }
  return true;
}

bool parseInteger(std::string_view text, long long &value) {
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  if (text.empty() || text.front() == '+')
    return false;
  // from_chars stops at the first character it cannot use, so the end check is what refuses "12x";
  // a number beyond 64 bits fails through ec.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// For a decimal number beyond the range of a double: whether it is too large
// (else too small), from the place of its first significant digit.
bool overflows(std::string_view number) {
  std::size_t exponentAt = number.find_first_of("eE");
  std::string_view mantissa = number.substr(0, exponentAt);
  long long exponent = 0;
  if (exponentAt != std::string_view::npos) {
    std::string_view e = number.substr(exponentAt + 1);
    bool negative = !e.empty() && e.front() == '-';
    if (!e.empty() && (e.front() == '-' || e.front() == '+'))
      e.remove_prefix(1);
    // The cap keeps an exponent with very many digits from overflowing long long.
    for (char c : e)
      exponent = std::min<long long>(exponent * 10 + (c - '0'), 1000000000);
    if (negative)
      exponent = -exponent;
  }
  std::size_t point = mantissa.find('.');
  if (point == std::string_view::npos)
    point = mantissa.size();
  std::size_t first = mantissa.find_first_of("123456789");
  // The mantissa lies between 10^(place-1) and 10^place: "123.4" gives 3, "0.001" gives -(4-1)+1 =
  // -2. With the exponent added, "1e400" comes to 401 and is too large, "0.001e-400" to -402 and
  // is too small.
  long long place = first < point ? static_cast<long long>(point - first)
                                  : -static_cast<long long>(first - point) + 1;
  return place + exponent > 0;
}

bool parseReal(std::string_view text, double &value) {
  bool negative = false;
  std::string_view body = text;
  // The sign comes off first because from_chars takes no '+'; the digit-or-point test further down
  // then refuses a second sign, as in "+-1".
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (equalsIgnoringCase(body, "inf") || equalsIgnoringCase(body, "infinity")) {
    value = negative ? -std::numeric_limits<double>::infinity()
                     : std::numeric_limits<double>::infinity();
    return true;
  }
  if (equalsIgnoringCase(body, "nan")) {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  // Only digits, one point and an exponent: from_chars alone would also take
  // "infinity" spelled inside other text and hexadecimal forms.
  if (body.empty() ||
      !(std::isdigit(static_cast<unsigned char>(body.front())) || body.front() == '.'))
    return false;
  auto [end, ec] =
      std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  if (end != body.data() + body.size())
    return false;
  // On a range error from_chars leaves value unchanged, so it is set here: "1e400" becomes
  // infinity and "1e-400" zero, and both count as parsed.
  if (ec == std::errc::result_out_of_range)
    value = overflows(body) ? std::numeric_limits<double>::infinity() : 0.0;
  else if (ec != std::errc())
    return false;
  if (negative)
    value = -value;
  return true;
}

} // namespace

const char *typeName(AttributeType type) {
  return names[static_cast<int>(type)];
}

std::optional<AttributeType> typeNamed(std::string_view name) {
  for (int t = 0; t < 6; ++t)
    if (name == names[t])
      return static_cast<AttributeType>(t);
  return std::nullopt;
}

bool holdsInteger(AttributeType type) {
  return type == AttributeType::Boolean || type == AttributeType::Int ||
         type == AttributeType::Long;
}

bool holdsReal(AttributeType type) {
  return type == AttributeType::Float || type == AttributeType::Double;
}

bool parseAttributeValue(AttributeType type, std::string_view text, AttributeValue &value) {
  // Clears a reused value, so the members that the type does not use are zero or empty.
  value = AttributeValue{};
  if (type == AttributeType::String) {
    value.text = text;
    return true;
  }
  std::string_view body = trimmed(text);
  if (type == AttributeType::Boolean) {
    if (equalsIgnoringCase(body, "true") || body == "1")
      value.integer = 1;
    else if (!(equalsIgnoringCase(body, "false") || body == "0"))
      return false;
    return true;
  }
  // Boolean has returned above, so this is Int or Long. Both get the full 64-bit range: 3000000000
  // is accepted as an Int.
  if (holdsInteger(type))
    return parseInteger(body, value.integer);
  return parseReal(body, value.real);
}

void appendXsdValue(std::string &out, AttributeType type, const AttributeValue &value) {
  // Boolean must be tested before holdsInteger, which is true for it as well and would write 1
  // instead of "true".
  if (type == AttributeType::Boolean)
    out += value.integer != 0 ? "true" : "false";
  else if (holdsInteger(type))
    appendInteger(out, value.integer);
  else if (holdsReal(type))
    appendXsdDouble(out, value.real);
  else
    out.append(value.text);
}

// Takes a rank, not an element index, and k must be below size(). The text of a string value is a
// view into the column, good only until the column changes.
AttributeValue AttributeColumn::valueAt(std::size_t k) const {
  AttributeValue v;
  if (holdsInteger(type_))
    v.integer = integers[k];
  else if (holdsReal(type_))
    v.real = reals[k];
  else
    v.text = texts[k];
  return v;
}

// Binary search over the sorted indices: with {2, 5, 9}, index 5 has rank 1, while 6 lands on 9,
// does not match and gives 3, the size.
std::size_t AttributeColumn::rankOf(std::size_t index) const {
  auto at = std::lower_bound(indices.begin(), indices.end(), index);
  return at != indices.end() && *at == index ? static_cast<std::size_t>(at - indices.begin())
                                             : indices.size();
}

// Makes room for the element first, with a placeholder in the vector of the column's type, then
// writes the value at rank k. value.text must not view this column's own strings, since making
// room can move them.
void AttributeColumn::set(std::size_t index, const AttributeValue &value) {
  std::size_t k = indices.size();
  if (indices.empty() || indices.back() < index) {
    indices.push_back(index);
    if (holdsInteger(type_))
      integers.push_back(0);
    else if (holdsReal(type_))
      reals.emplace_back(0.0);
    else
      texts.emplace_back();
  } else {
    // The last index is at least the one sought, so k is a valid position. With {2, 5, 9}, setting
    // 6 gives k = 2 and shifts 9 up; setting 5 gives k = 1 and only replaces the value.
    k = static_cast<std::size_t>(std::lower_bound(indices.begin(), indices.end(), index) -
                                 indices.begin());
    if (indices[k] != index) {
      indices.insert(indices.begin() + static_cast<std::ptrdiff_t>(k), index);
      if (holdsInteger(type_))
        integers.insert(integers.begin() + static_cast<std::ptrdiff_t>(k), 0);
      else if (holdsReal(type_))
        reals.insert(reals.begin() + static_cast<std::ptrdiff_t>(k), 0.0);
      else
        texts.emplace(texts.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
  if (holdsInteger(type_))
    integers[k] = value.integer;
  else if (holdsReal(type_))
    reals[k] = value.real;
  else
    texts[k].assign(value.text);
}

bool AttributeColumn::parse(std::size_t index, std::string_view text) {
  AttributeValue v;
  if (!parseAttributeValue(type_, text, v))
    return false;
  set(index, v);
  return true;
}

std::optional<AttributeValue> AttributeColumn::defaultValue() const {
  if (!hasDefault)
    return std::nullopt;
  AttributeValue v;
  v.integer = defaultInteger;
  v.real = defaultReal;
  v.text = defaultText;
  return v;
}

AttributeType widerType(AttributeType a, AttributeType b) {
  if (a == b)
    return a;
  // Must come before the integer test below, which would take a Boolean for a number.
  if (a == AttributeType::Boolean || b == AttributeType::Boolean || a == AttributeType::String ||
      b == AttributeType::String)
    return AttributeType::String;
  if (holdsInteger(a) && holdsInteger(b))
    return AttributeType::Long;
  if (holdsReal(a) && holdsReal(b))
    return AttributeType::Double;
  const AttributeType real = holdsReal(a) ? a : b, integer = holdsReal(a) ? b : a;
  // One is real and one an integer here: Float with Int stays Float, while Float with Long, or
  // Double with either, gives Double.
  return real == AttributeType::Float && integer == AttributeType::Int ? AttributeType::Float
                                                                       : AttributeType::Double;
}

// Values sit in the vector of the old type, so only a column without them can change type. When
// the default does not convert, such as 1.5 to Int, the column is left as it was.
bool AttributeColumn::widen(AttributeType to) {
  if (!indices.empty())
    return false;
  if (hasDefault) {
    std::string text;
    appendXsdValue(text, type_, *defaultValue());
    AttributeValue converted;
    if (!parseAttributeValue(to, text, converted))
      return false;
    // converted may view the local text, which is fine because setDefault copies the string.
    setDefault(converted);
  }
  type_ = to;
  return true;
}

void AttributeColumn::setDefault(const AttributeValue &value) {
  hasDefault = true;
  defaultInteger = value.integer;
  defaultReal = value.real;
  defaultText.assign(value.text);
}

AttributeColumn &AttributeTable::column(const std::string &name, AttributeType type) {
  // The position is recorded before the column is appended, so it is that of the new column. For a
  // known name emplace changes nothing, and the existing column keeps its own type whatever type
  // is passed.
  auto [at, inserted] = byName.emplace(name, all.size());
  if (inserted)
    all.emplace_back(name, type);
  // Creating another column can move the vector's elements, so do not hold this reference, or a
  // pointer from find, across such a call.
  return all[at->second];
}

const AttributeColumn *AttributeTable::find(std::string_view name) const {
  auto at = byName.find(std::string(name));
  return at == byName.end() ? nullptr : &all[at->second];
}

AttributeColumn *AttributeTable::find(std::string_view name) {
  auto at = byName.find(std::string(name));
  return at == byName.end() ? nullptr : &all[at->second];
}

} // namespace vmr::graphio
