/*
 * Ties each chosen format to the code that reads or writes it. On the way in, the file's name and
 * first bytes help settle the input format, the matching reader builds a LoadedGraph, and a failed
 * read is checked for a broken compressed stream before its error is passed on. On the way out, an
 * OutputFormat selects the writer that fills the Sink, and the same value selects the columns
 * reported as left out. No state is kept here between calls.
 */
#include "graphio/GraphFile.h"

#include "graphio/Errors.h"
#include "graphio/adjacency/AdjacencyListReader.h"
#include "graphio/dot/DotReader.h"
#include "graphio/edgelist/EdgeListReader.h"
#include "graphio/gml/GmlReader.h"
#include "graphio/gml/GmlWriter.h"
#include "graphio/input/ContentFormat.h"
#include "graphio/input/InputSource.h"
#include "graphio/json/NetworkxJsonReader.h"
#include "graphio/matrix/MatrixMarketReader.h"
#include "graphio/matrix/MetisReader.h"
#include "graphio/pajek/PajekReader.h"
#include "graphio/table/TableWriter.h"
#include "graphio/xml/GexfReader.h"
#include "graphio/xml/GexfWriter.h"
#include "graphio/xml/GraphmlReader.h"
#include "graphio/xml/GraphmlWriter.h"

namespace vmr::graphio {

namespace {

// Edge lists and NCOL are handed the InputSource itself, while the other formats are first read
// whole into one string and parsed from there. Both edge-list paths return early and so skip the
// check for missing edges at the end, which would otherwise repeat their note.
LoadedGraph readAs(InputFormat format, InputSource &input, const ReadOptions &options,
                   const NoteSink &notes) {
  if (format == InputFormat::EdgeList)
    return readEdgeList(input, options, notes); // notes a file without edges itself
  if (format == InputFormat::Ncol) {
    // igraph's NCOL is an edge list: blank-separated names, no header.
    ReadOptions ncol = options;
    // These two settings override what the caller asked for, on a copy because options is const;
    // the remaining options still apply.
    ncol.delimiter = Delimiter::Space;
    ncol.header = HeaderLine::Absent;
    return readEdgeList(input, ncol, notes);
  }
  std::string content;
  input.readAll(content);
  LoadedGraph graph = [&] {
    switch (format) {
    case InputFormat::Gml:
      return readGml(content, input.displayName(), notes, options);
    case InputFormat::Pajek:
      return readPajek(content, input.displayName(), notes, options);
    case InputFormat::Gexf:
      return readGexf(content, input.displayName(), notes, options);
    case InputFormat::Dot:
      return readDot(content, input.displayName(), notes, options);
    case InputFormat::MatrixMarket:
      return readMatrixMarket(content, input.displayName(), notes, options);
    case InputFormat::Metis:
      return readMetis(content, input.displayName(), notes, options);
    case InputFormat::Json:
      return readNetworkxJson(content, input.displayName(), notes, options);
    case InputFormat::AdjList:
      return readAdjacencyList(AdjacencyForm::AdjList, content, input.displayName(), notes,
                               options);
    case InputFormat::MultilineAdjList:
      return readAdjacencyList(AdjacencyForm::MultilineAdjList, content, input.displayName(), notes,
                               options);
    case InputFormat::Lgl:
      return readAdjacencyList(AdjacencyForm::Lgl, content, input.displayName(), notes, options);
    // Takes GraphML and also any format without a case above, so a new InputFormat needs its own
    // case or its files are parsed as GraphML.
    default:
      return readGraphml(content, input.displayName(), notes, options);
    }
  }();
  // A graph without edges is read, and said to be one: often the sign of a
  // file that is not what its writer meant to hand over.
  if (graph.graph->numberOfEdges() == 0 && notes)
    notes(location(input.displayName(), 0) + "note: no edges were found");
  return graph;
}

} // namespace

LoadedGraph readGraphFile(const std::string &path, const std::string &format,
                          const ReadOptions &options, const NoteSink &notes,
                          ReadProgress *progress) {
  InputSource input(path, progress);
  InputFormat chosen =
      chooseInputFormat(format, path, input.peek(contentLookBytes), input.displayName());
  // input is declared outside the try so that the handler can still question it. Exceptions other
  // than InputError pass straight through.
  try {
    return readAs(chosen, input, options, notes);
  } catch (const InputError &) {
    // Garbage from a corrupt stream may trouble the reader before the
    // decoder finds the fault (a gzip CRC sits at the member's end).
    input.throwDecompressionFailure(std::uint64_t(16) << 20);
    // Reached only when the call above returned instead of throwing; the reader's own error then
    // goes on unchanged.
    throw;
  }
}

void writeResult(Sink &out, OutputFormat format, const LoadedGraph &graph,
                 const NodeResult &result) {
  // There is no default case: a format not listed here would write nothing and raise no error.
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
  case OutputFormat::Gexf:
    writeGexf(out, graph, result);
    break;
  }
}

WrittenColumns columnsFor(OutputFormat format, const LoadedGraph &graph, const NodeResult &result) {
  switch (format) {
  case OutputFormat::Graphml:
    return graphmlColumns(graph, result);
  case OutputFormat::Gml:
    return gmlColumns(graph, result);
  case OutputFormat::Gexf:
    return gexfColumns(graph, result);
  // The empty result leaves noteLeftOut without columns to report for the tables.
  default:
    return {};
  }
}

void noteLeftOutColumns(OutputFormat format, const LoadedGraph &graph, const NodeResult &result,
                        const std::string &outputName, const NoteSink &notes) {
  noteLeftOut(columnsFor(format, graph, result), outputName, notes);
}

} // namespace vmr::graphio
