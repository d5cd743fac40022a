// Attributes: the node and edge attributes a graph file carries (GraphML
// <data>, GML keys, GEXF <attvalue>), kept as typed columns beside the graph
// so that the graph writers give them back with the result.
//
// Why a column store of our own rather than host properties: the host offers
// double and boolean properties only, and neither holds a string or every
// 64-bit integer; and a property gives every element a value, while a file
// may leave an element without one, which a writer must reproduce (igraph
// and networkx tell "missing" from "0"). Node values are indexed like
// LoadedGraph's nodes (index i is node i), edge values by the edge's position
// in creation order, so nothing depends on the ids the graph hands out.
//
// Types are those GraphML and GEXF declare: boolean, int, long, float,
// double, string. Booleans and integers are held as long long, floats and
// doubles as double, strings as bytes.
//
// Cost: per value 8 bytes of index, plus 8 bytes for a number or the string
// itself; elements without a value cost nothing.
#ifndef VEMORA_GRAPHIO_ATTRIBUTES_H
#define VEMORA_GRAPHIO_ATTRIBUTES_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vmr::graphio {

enum class AttributeType { Boolean, Int, Long, Float, Double, String };

// "boolean", "int", "long", "float", "double", "string": GraphML's names.
const char *typeName(AttributeType type);
// The narrowest type that holds every value of both a and b: the wider
// number (int < long < double, float < double; long and float give double),
// string when a boolean or a string meets another type.
AttributeType widerType(AttributeType a, AttributeType b);
// The type of a GraphML attr.type name (the names above), or nothing.
std::optional<AttributeType> typeNamed(std::string_view name);
// Boolean, Int and Long: held as integers.
bool holdsInteger(AttributeType type);
// Float and Double.
bool holdsReal(AttributeType type);

// One value; the column's type says which member holds it.
struct AttributeValue {
  long long integer = 0;
  double real = 0;
  std::string_view text;
};

// Parses text as a value of type: booleans "true", "false" (any case), "1",
// "0"; integers in decimal with an optional sign, within 64 bits; reals in
// decimal or exponent form, "NaN", "INF", "-INF" (any case); blanks around a
// number or boolean are allowed; a string is the text itself. Nothing (and
// false) when text is no such value; the strings of the result point into
// text.
bool parseAttributeValue(AttributeType type, std::string_view text, AttributeValue &value);

// The XML Schema text of a value, as GraphML and GEXF write it: "true" or
// "false", integers in decimal, reals as the shortest text that reads back
// ("NaN", "INF", "-INF"), strings as they are (unescaped).
void appendXsdValue(std::string &out, AttributeType type, const AttributeValue &value);

class AttributeColumn {
public:
  AttributeColumn(std::string name, AttributeType type) : name_(std::move(name)), type_(type) {}

  const std::string &name() const { return name_; }
  AttributeType type() const { return type_; }

  // The elements that have a value, by rank k = 0 .. size()-1 in increasing
  // element index.
  std::size_t size() const { return indices.size(); }
  std::size_t indexAt(std::size_t k) const { return indices[k]; }
  AttributeValue valueAt(std::size_t k) const;
  // The rank of element index, or size() when it has no value.
  std::size_t rankOf(std::size_t index) const;
  bool has(std::size_t index) const { return rankOf(index) != size(); }

  // Sets (or replaces) the value of element index, of the column's type.
  // Constant time when index is the largest set so far, as readers set
  // them.
  void set(std::size_t index, const AttributeValue &value);
  // parseAttributeValue, then set(); false, storing nothing, when text is no
  // value of the type.
  bool parse(std::size_t index, std::string_view text);

  // The value of elements without one, as the file declares it (GraphML and
  // GEXF <default>); it is written back, never filled in.
  std::optional<AttributeValue> defaultValue() const;
  void setDefault(const AttributeValue &value);
  // Makes the column, still without values, of type to (its default, if
  // any, converted through its text); false when it holds values already or
  // the default is no value of type to.
  bool widen(AttributeType to);

private:
  std::string name_;
  AttributeType type_;
  // Values of the elements that have one, in increasing index: memory stays
  // proportional to the values the file holds, however many columns it
  // declares.
  std::vector<std::size_t> indices;
  std::vector<long long> integers;
  std::vector<double> reals;
  std::vector<std::string> texts;
  bool hasDefault = false;
  long long defaultInteger = 0;
  double defaultReal = 0;
  std::string defaultText;
};

// The columns of one kind of element, in the order the file declares them;
// names are unique.
class AttributeTable {
public:
  AttributeTable() = default;
  AttributeTable(AttributeTable &&) noexcept = default;
  AttributeTable &operator=(AttributeTable &&) noexcept = default;

  // The column named name, created with type when there is none yet.
  AttributeColumn &column(const std::string &name, AttributeType type);
  // The column named name, or null.
  const AttributeColumn *find(std::string_view name) const;
  AttributeColumn *find(std::string_view name);
  const std::vector<AttributeColumn> &columns() const { return all; }
  AttributeColumn &at(std::size_t k) { return all[k]; }
  bool empty() const { return all.empty(); }

private:
  std::vector<AttributeColumn> all;
  std::unordered_map<std::string, std::size_t> byName;
};

struct Attributes {
  AttributeTable nodes;
  AttributeTable edges;
};

} // namespace vmr::graphio

#endif
