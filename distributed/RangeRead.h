// The edge list read in byte ranges, every process its own, with no process
// holding the graph: the same nodes in the same order (first appearance in
// the file, a line's source before its target), the same edges, the same
// notes and the same first error as vemora's reader.
//
// 1. Process 0 opens the file and takes what vemora's reader takes from its
//    first bytes: the format (graphio's content check), the byte-order mark,
//    the delimiter and the header (graphio::chooseDialect on the same
//    sample, with its notes); every process learns them.
// 2. The data bytes are cut into one range per process, each moved to the
//    next line start, so that every line is read by exactly one process;
//    each process counts its lines, and an exclusive sum gives every line
//    its number in the file.
// 3. Each process tokenises its range with graphio's tokeniser
//    (EdgeListBlock), in blocks on its threads; the first faulty line of
//    the file, over all processes, is the error reported, after the notes
//    of the lines before it.
// 4. The distributed name table: each name goes to the process its hash
//    picks, which learns the lowest rank that holds it; a process numbers
//    the names whose first appearance is its own, in the order they first
//    appear in its range, from an exclusive sum of those counts (so the
//    numbering is the order of first appearance in the whole file), tells
//    the names' processes, and these answer every process for the names it
//    holds.
// 5. Every edge gives its two entries to the owners of its ends (NodeRanges),
//    in rounds of a few million edges; taken sender by sender in rank
//    order, each node's entries are in edge order, as the host graph yields
//    them; the names go to the owners of their positions.
//
// Memory per process: its range's bytes one batch (32 MiB) at a time, its
// names and its edges by name (8 bytes per edge, 16 with weights); then the
// entries it receives (8 bytes each) and its part.
#ifndef VEMORA_DISTRIBUTED_RANGEREAD_H
#define VEMORA_DISTRIBUTED_RANGEREAD_H

#include "distributed/Communicator.h"
#include "distributed/GraphPart.h"
#include "distributed/ReadRequest.h"

namespace vmr::distributed {

// Collective: whether the input can be read in ranges (an edge list, by
// --input-format or by name and content, in a regular file that is not
// compressed). Throws JobFailure on every process when the input cannot be
// opened or its content is plainly another format than it says.
bool rangesReadable(Communicator &world, const ReadRequest &request);

// Collective; throws JobFailure on every process when the input fails.
GraphPart readInRanges(Communicator &world, const ReadRequest &request);

} // namespace vmr::distributed

#endif
