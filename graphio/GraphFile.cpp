#include "GraphFile.h"

#include "EdgeListReader.h"
#include "GmlReader.h"
#include "GmlWriter.h"
#include "GraphmlReader.h"
#include "GraphmlWriter.h"
#include "InputSource.h"
#include "TableWriter.h"

namespace vmr::graphio {

LoadedGraph readGraphFile(const std::string &path, InputFormat format, const ReadOptions &options,
                          const NoteSink &notes, ReadProgress *progress) {
  (void)options;
  InputSource input(path, progress);
  if (format == InputFormat::EdgeList)
    return readEdgeList(input, notes);
  std::string content;
  input.readAll(content);
  if (format == InputFormat::Gml)
    return readGml(content, input.displayName(), notes);
  return readGraphml(content, input.displayName(), notes);
}

void writeResult(Sink &out, OutputFormat format, const LoadedGraph &graph,
                 const NodeResult &result) {
  switch (format) {
  case OutputFormat::Tsv:
    writeTable(out, TableFormat::Tsv, graph, result);
    break;
  case OutputFormat::Csv:
    writeTable(out, TableFormat::Csv, graph, result);
    break;
  case OutputFormat::Json:
    writeTable(out, TableFormat::Json, graph, result);
    break;
  case OutputFormat::Graphml:
    writeGraphml(out, graph, result);
    break;
  case OutputFormat::Gml:
    writeGml(out, graph, result);
    break;
  }
}

} // namespace vmr::graphio
