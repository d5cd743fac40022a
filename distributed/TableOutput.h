// writeTableInOrder: the community table, written by process 0 into the
// output it opened, in node order: its own rows, then those of process 1,
// 2, ... as each sends them (the node ranges follow rank order). The bytes
// are those of the vemora program's table writer (graphio/table), row for
// row.
#ifndef VEMORA_DISTRIBUTED_TABLEOUTPUT_H
#define VEMORA_DISTRIBUTED_TABLEOUTPUT_H

#include "distributed/Communicator.h"
#include "distributed/GraphPart.h"
#include "graphio/output/Sink.h"
#include "graphio/table/TableWriter.h"

#include <cstdint>
#include <vector>

namespace vmr::distributed {

// Collective. out: process 0's output (null elsewhere). Throws JobFailure
// on every process when the output fails.
void writeTableInOrder(Communicator &world, graphio::Sink *out, graphio::TableFormat format,
                       const GraphPart &part, const std::vector<std::uint32_t> &numbers);

} // namespace vmr::distributed

#endif
