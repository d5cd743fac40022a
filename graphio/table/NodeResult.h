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
};

} // namespace vmr::graphio

#endif
