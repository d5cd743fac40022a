// Reading a graph file and writing a result, each in the format chosen:
// the one place that knows every reader and writer.
#ifndef VEMORA_GRAPHIO_GRAPHFILE_H
#define VEMORA_GRAPHIO_GRAPHFILE_H

#include "graphio/Formats.h"
#include "graphio/Notes.h"
#include "graphio/ReadOptions.h"
#include "graphio/graph/LoadedGraph.h"
#include "graphio/graph/WrittenColumns.h"
#include "graphio/output/Sink.h"
#include "graphio/table/NodeResult.h"

#include <string>

namespace vmr::graphio {

class ReadProgress;

// path "-" is standard input, plain or compressed. format is an
// --input-format value, or "" to take the format from the name and the
// content (ContentFormat.h). Throws InputError.
LoadedGraph readGraphFile(const std::string &path, const std::string &format,
                          const ReadOptions &options, const NoteSink &notes,
                          ReadProgress *progress);

// Throws OutputError.
void writeResult(Sink &out, OutputFormat format, const LoadedGraph &graph,
                 const NodeResult &result);

// The attribute columns format writes beside the result and those it leaves
// out (none for the tables, which write the result alone).
WrittenColumns columnsFor(OutputFormat format, const LoadedGraph &graph, const NodeResult &result);
// One note per input attribute a graph output leaves out (noteLeftOut),
// located at the output's name.
void noteLeftOutColumns(OutputFormat format, const LoadedGraph &graph, const NodeResult &result,
                        const std::string &outputName, const NoteSink &notes);

} // namespace vmr::graphio

#endif
