// The edge list read in blocks by every process, with no process holding
// the graph or all its names: the same nodes in the same order (first
// appearance in the file, a line's source before its target), the same
// edges, the same notes and the same first error as vemora's reader.
//
// 1. Process 0 opens the file and takes what vemora's reader takes from its
//    first bytes: the format (graphio's content check), the byte-order mark,
//    the delimiter and the header (graphio::chooseDialect on the same
//    sample, with its notes); every process learns them.
// 2. The data bytes are cut into blocks of whole lines of about
//    request.blockBytes, dealt out in turn (FileBlocks.h): in each round
//    every process reads and tokenises one block (graphio's tokeniser, on
//    its threads), and the round's blocks follow one another in the file in
//    rank order.
// 3. First pass: each name of a round goes to the process its hash picks
//    (NameShard.h), which takes the round's names sender by sender, so in
//    the file's order, and so knows which occurrence is the name's first in
//    the file, and counts its entries. Each block numbers its first
//    occurrences after those of the blocks before it (an exclusive sum):
//    the positions are the single-machine numbering. Lines are counted the
//    same way, so that the first faulty line of the file is the error
//    reported, after the notes of the lines before it.
// 4. Nodes are split by NodeRanges; the shards tell each owner the entry
//    counts of its nodes, which lay out its part exactly.
// 5. Second pass: the blocks again; each name's position from its shard;
//    each edge's two entries go to the owners of its ends. A round's entries
//    arrive sender by sender, so in the file's order, and each lands at once
//    in its place; each node's entries are in edge order, as the host graph
//    yields them. A file that changes between the passes is refused.
// 6. The names go from the shards to the owners of their positions.
//
// Memory per process: its part (8 bytes per owned node and 4 per entry, 8
// more per entry with weights) and its shard of the names (NameShard.h:
// about 26 to 32 bytes per name of 7 bytes), plus one round's block, its
// records and its messages (about 7 times request.blockBytes); nothing
// grows with the edges of the whole graph.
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
