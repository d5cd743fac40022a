#include "graphio/gml/GmlWriter.h"

#include "graphio/Errors.h"
#include "graphio/text/NumberText.h"
#include "graphio/text/TextCodec.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vmr::graphio {

namespace {

// The name a reader gets back from appendGmlString's form of name: bytes
// that are not UTF-8 come back as their Latin-1 reading; nothing else changes.
// Returns false when name is UTF-8 (it comes back as it is).
bool latin1Reading(std::string_view name, std::string &reading) {
  bool changed = false;
  reading.clear();
  std::size_t at = 0;
  while (at < name.size()) {
    std::size_t start = at;
    std::uint32_t c;
    if (nextCodePoint(name, at, c)) {
      reading.append(name.substr(start, at - start));
    } else {
      appendUtf8(reading, static_cast<unsigned char>(name[at]));
      ++at;
      changed = true;
    }
  }
  return changed;
}

// Two names that GML would give back as one would make the file unreadable
// (duplicate labels), so such a graph is refused before anything is written.
void checkNamesStayDistinct(const LoadedGraph &graph) {
  std::unordered_map<std::string, unsigned int> readings;
  std::string reading;
  for (unsigned int i = 0; i < graph.nodeCount(); ++i) {
    if (!latin1Reading(graph.name(i), reading))
      continue;
    unsigned int other = graph.names.find(reading);
    if (other == NameTable::npos) {
      auto [at, inserted] = readings.emplace(reading, i);
      if (inserted)
        continue;
      other = at->second;
    }
    throw FormatError("node names '" + printable(graph.name(other)) + "' and '" +
                      printable(graph.name(i)) +
                      "' cannot both be written to GML: a name that is not UTF-8 is written as "
                      "its Latin-1 reading, and the two would read back the same");
  }
}

} // namespace

bool hasParallelEdges(const LoadedGraph &graph) {
  const vmr::Graph &g = *graph.graph;
  std::vector<std::uint64_t> pairs;
  pairs.reserve(g.numberOfEdges());
  for (vmr::edge e : g.edges()) {
    std::uint64_t s = graph.indexOf(g.source(e)), t = graph.indexOf(g.target(e));
    if (!graph.directed && t < s)
      std::swap(s, t);
    pairs.push_back(s << 32 | t);
  }
  std::sort(pairs.begin(), pairs.end());
  return std::adjacent_find(pairs.begin(), pairs.end()) != pairs.end();
}

namespace {

bool isGmlKey(std::string_view name) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (name.empty() || !letter(name[0]))
    return false;
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '_')
      return false;
  return true;
}

// A value as a GML key's value.
void appendGmlValue(std::string &out, AttributeType type, const AttributeValue &value) {
  if (holdsInteger(type)) {
    appendInteger(out, value.integer);
  } else if (holdsReal(type)) {
    appendGmlReal(out, value.real);
  } else {
    out.push_back('"');
    appendGmlString(out, value.text);
    out.push_back('"');
  }
}

// The text the reader makes a name of, for the value as written.
std::string nameText(AttributeType type, const AttributeValue &value) {
  std::string text;
  if (type == AttributeType::String)
    text.assign(value.text);
  else
    appendGmlValue(text, type, value);
  return text;
}

// Whether the column "name" names every node as the output does: every
// non-empty value is the node's name.
bool namesAsWritten(const LoadedGraph &graph, const AttributeColumn &names) {
  for (std::size_t k = 0; k < names.size(); ++k) {
    std::string text = nameText(names.type(), names.valueAt(k));
    if (!text.empty() && text != graph.name(static_cast<unsigned int>(names.indexAt(k))))
      return false;
  }
  return true;
}

// Whether every label attribute is written: as the label of a node that
// "name" names, or because it is the node's name anyway.
bool labelsAsWritten(const LoadedGraph &graph, const AttributeColumn &labels,
                     const AttributeColumn *names) {
  for (std::size_t k = 0; k < labels.size(); ++k) {
    std::size_t i = labels.indexAt(k);
    if (names != nullptr) {
      std::size_t rank = names->rankOf(i);
      if (rank != names->size() && !nameText(names->type(), names->valueAt(rank)).empty())
        continue;
    }
    if (nameText(labels.type(), labels.valueAt(k)) != graph.name(static_cast<unsigned int>(i)))
      return false;
  }
  return true;
}

} // namespace

WrittenColumns gmlColumns(const LoadedGraph &graph, const NodeResult &result) {
  const AttributeColumn *names = graph.attributes.nodes.find("name");
  bool namesWritten = names != nullptr && result.column != "name" && namesAsWritten(graph, *names);
  return chooseColumns(graph, result, [&](bool node, const AttributeColumn &c) -> ColumnVerdict {
    if (!isGmlKey(c.name()))
      return {false, "GML keys are a letter, then letters, digits or '_'"};
    if (node && c.name() == "id")
      return {false, "GML's id is the node's number"};
    if (!node && (c.name() == "source" || c.name() == "target"))
      return {false, "GML uses the key for the edge's end"};
    if (node && c.name() == "name" && !namesWritten)
      return {false, "its values differ from the node names, which GML keeps as labels"};
    if (node && c.name() == "label") {
      if (labelsAsWritten(graph, c, namesWritten ? names : nullptr))
        return {false, ""}; // written as the labels
      return {false, "GML's label holds the node name"};
    }
    return {};
  });
}

void writeGml(Sink &out, const LoadedGraph &graph, const NodeResult &result) {
  checkNamesStayDistinct(graph);
  const WrittenColumns columns = gmlColumns(graph, result);
  // The label attribute, written as the label of the nodes "name" names.
  const AttributeColumn *names = nullptr, *labels = nullptr;
  for (const AttributeColumn *c : columns.nodes)
    if (c->name() == "name")
      names = c;
  if (names != nullptr)
    labels = graph.attributes.nodes.find("label");
  const vmr::Graph &g = *graph.graph;
  std::string &text = out.buffer();
  text += "Creator \"vemora\"\ngraph [\n  directed ";
  text += graph.directed ? "1\n" : "0\n";
  if (hasParallelEdges(graph))
    text += "  multigraph 1\n";
  std::vector<ColumnCursor> nodeValues = cursors(columns.nodes);
  std::optional<ColumnCursor> nameValues, labelValues;
  if (labels != nullptr) {
    nameValues.emplace(*names);
    labelValues.emplace(*labels);
  }
  AttributeValue value;
  for (unsigned int i = 0; i < graph.nodeCount(); ++i) {
    text += "  node [\n    id ";
    appendInteger(text, i);
    text += "\n    label ";
    AttributeValue name;
    if (labelValues && nameValues->at(i, name) && !nameText(names->type(), name).empty() &&
        labelValues->at(i, value)) {
      appendGmlValue(text, labels->type(), value);
    } else {
      text.push_back('"');
      appendGmlString(text, graph.name(i));
      text.push_back('"');
    }
    text += "\n    ";
    text += result.column;
    text.push_back(' ');
    if (result.integral)
      appendInteger(text, static_cast<long long>(result.values[i]));
    else
      appendGmlReal(text, result.values[i]);
    for (ColumnCursor &c : nodeValues)
      if (c.at(i, value)) {
        text += "\n    ";
        text += c.of().name();
        text.push_back(' ');
        appendGmlValue(text, c.of().type(), value);
      }
    text += "\n  ]\n";
    out.written();
  }
  std::vector<ColumnCursor> edgeValues = cursors(columns.edges);
  std::size_t position = 0;
  for (vmr::edge e : g.edges()) {
    text += "  edge [\n    source ";
    appendInteger(text, graph.indexOf(g.source(e)));
    text += "\n    target ";
    appendInteger(text, graph.indexOf(g.target(e)));
    for (ColumnCursor &c : edgeValues)
      if (c.at(position, value)) {
        text += "\n    ";
        text += c.of().name();
        text.push_back(' ');
        appendGmlValue(text, c.of().type(), value);
      }
    text += "\n  ]\n";
    ++position;
    out.written();
  }
  text += "]\n";
}

} // namespace vmr::graphio
