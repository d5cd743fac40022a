// readOnLeader: the graph read by process 0 alone, with the reader of the
// vemora program (graphio::readGraphFile: every format, compressed input,
// standard input, the same notes and errors), then handed out: each process
// receives the names and the neighbour sequences of its node range, taken
// from the single-machine measure's own snapshot (plp::AdjacencySnapshot),
// so that they are those sequences by construction.
//
// For inputs that cannot be read in ranges (formats other than edge lists,
// compressed files, standard input). Process 0 holds the whole graph while
// it reads; the others only their parts.
#ifndef VEMORA_DISTRIBUTED_LEADERREAD_H
#define VEMORA_DISTRIBUTED_LEADERREAD_H

#include "distributed/Communicator.h"
#include "distributed/GraphPart.h"
#include "distributed/ReadRequest.h"

namespace vmr::distributed {

// Collective; throws JobFailure on every process when the input fails.
GraphPart readOnLeader(Communicator &world, const ReadRequest &request);

} // namespace vmr::distributed

#endif
