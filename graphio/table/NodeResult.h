// NodeResult: what a run gives every node, in node order (index i belongs to
// node i of the LoadedGraph), with the column name writers use for it:
// "community" (whole numbers, written as integers) or "value" (any double).
#ifndef VEMORA_GRAPHIO_NODERESULT_H
#define VEMORA_GRAPHIO_NODERESULT_H

#include <string>
#include <vector>

namespace vmr::graphio {

struct NodeResult {
  std::string column;
  bool integral = false;
  std::vector<double> values;
  // A second value per node (such as a consensus's "stability"), written by
  // the table writers as a third column; empty for none.
  std::string secondColumn{};
  std::vector<double> second{};
};

} // namespace vmr::graphio

#endif
