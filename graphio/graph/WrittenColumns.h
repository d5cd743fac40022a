// WrittenColumns: which attribute columns a graph writer (GraphML, GML,
// GEXF) writes beside the result, and which it leaves out and why, so that
// the caller can say so in a note.
//
// A node column named like the result is always left out: the result takes
// its place. Each writer adds its own rules (GmlWriter.h, GexfWriter.h);
// columnsFor() in GraphFile.h gives the choice of any output format.
#ifndef VEMORA_GRAPHIO_WRITTENCOLUMNS_H
#define VEMORA_GRAPHIO_WRITTENCOLUMNS_H

#include "graphio/Notes.h"
#include "graphio/graph/Attributes.h"
#include "graphio/graph/LoadedGraph.h"
#include "graphio/table/NodeResult.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vmr::graphio {

struct LeftOutColumn {
  bool node; // else an edge column
  std::string name;
  std::string reason;
};

struct WrittenColumns {
  std::vector<const AttributeColumn *> nodes, edges;
  std::vector<LeftOutColumn> leftOut;
  // The edge column "weight" made from LoadedGraph::weights, when the file
  // had no such attribute (an edge list or Pajek read with weights).
  std::shared_ptr<AttributeColumn> readWeights;
};

// Why a writer leaves a column out ("" to write it); silent when it leaves
// it out without losing anything (its values are written another way).
struct ColumnVerdict {
  bool write = true;
  std::string reason;
};
using ColumnRule = std::function<ColumnVerdict(bool node, const AttributeColumn &column)>;

// Every column of graph but the result's namesake, and those rule refuses;
// the weights read (LoadedGraph::weights) as the edge column "weight" when
// graph has no edge attribute of that name, so that what was read is
// written.
WrittenColumns chooseColumns(const LoadedGraph &graph, const NodeResult &result,
                             const ColumnRule &rule = nullptr);

// One note per column left out with a reason: "FILE: note: the node
// attribute 'x' is not written: REASON".
void noteLeftOut(const WrittenColumns &columns, const std::string &file, const NoteSink &notes);

// Walks one column along the elements in index order: value(i) is the value
// of element i, or null; i must not decrease from call to call.
class ColumnCursor {
public:
  explicit ColumnCursor(const AttributeColumn &column) : column(&column) {}
  const AttributeColumn &of() const { return *column; }
  bool at(std::size_t index, AttributeValue &value) {
    while (next < column->size() && column->indexAt(next) < index)
      ++next;
    if (next == column->size() || column->indexAt(next) != index)
      return false;
    value = column->valueAt(next);
    return true;
  }

private:
  const AttributeColumn *column;
  std::size_t next = 0;
};

std::vector<ColumnCursor> cursors(const std::vector<const AttributeColumn *> &columns);

} // namespace vmr::graphio

#endif
