#include "GmlWriter.h"

#include "Errors.h"
#include "NumberText.h"
#include "TextCodec.h"

#include <algorithm>
#include <cstdint>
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

void writeGml(Sink &out, const LoadedGraph &graph, const NodeResult &result) {
  checkNamesStayDistinct(graph);
  const vmr::Graph &g = *graph.graph;
  std::string &text = out.buffer();
  text += "Creator \"vemora\"\ngraph [\n  directed ";
  text += graph.directed ? "1\n" : "0\n";
  if (hasParallelEdges(graph))
    text += "  multigraph 1\n";
  for (unsigned int i = 0; i < graph.nodeCount(); ++i) {
    text += "  node [\n    id ";
    appendInteger(text, i);
    text += "\n    label \"";
    appendGmlString(text, graph.name(i));
    text += "\"\n    ";
    text += result.column;
    text.push_back(' ');
    if (result.integral)
      appendInteger(text, static_cast<long long>(result.values[i]));
    else
      appendGmlReal(text, result.values[i]);
    text += "\n  ]\n";
    out.written();
  }
  for (vmr::edge e : g.edges()) {
    text += "  edge [\n    source ";
    appendInteger(text, graph.indexOf(g.source(e)));
    text += "\n    target ";
    appendInteger(text, graph.indexOf(g.target(e)));
    text += "\n  ]\n";
    out.written();
  }
  text += "]\n";
}

} // namespace vmr::graphio
