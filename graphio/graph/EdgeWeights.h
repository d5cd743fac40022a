// EdgeWeights: the edge weights a reader meets, checked and handed to
// LoadedGraph::weights when the caller asked for them (ReadOptions::weights),
// or, when it did not, one note that they are ignored.
//
// A weight is a finite number >= 0 in decimal or exponent form; anything else
// is an InputError on its line when weights are read. An edge without a
// weight weighs 1, as in networkx and igraph.
#ifndef VEMORA_GRAPHIO_EDGEWEIGHTS_H
#define VEMORA_GRAPHIO_EDGEWEIGHTS_H

#include "graphio/Notes.h"
#include "graphio/ReadOptions.h"
#include "graphio/graph/LoadedGraph.h"

#include <string>
#include <string_view>
#include <vector>

namespace vmr::graphio {

// The weight text stands for; false when it is no finite number >= 0.
bool parseWeight(std::string_view text, double &weight);

class EdgeWeights {
public:
  EdgeWeights(const ReadOptions &options, const std::string &file, const NoteSink &notes)
      : wanted(options.weights), file(file), notes(notes) {}

  bool read() const { return wanted; }
  // The weight of the edge at position edge (creation order), as the file
  // spells it on line line. Throws InputError when weights are read and the
  // text is no weight.
  void add(std::size_t edge, std::string_view text, std::size_t line);
  // The weight of edges the file gives none (the declared default of a
  // GraphML key or GEXF attribute), on line line; else 1.
  void setDefault(std::string_view text, std::size_t line);
  // Puts the weights into graph.weights, when they are read; call once every
  // edge is created.
  void store(LoadedGraph &graph) const;

private:
  bool wanted;
  const std::string &file;
  const NoteSink &notes;
  bool noted = false;
  double fallback = 1.0;
  std::vector<double> weights;
  std::vector<unsigned char> given;

  double checked(std::string_view text, std::size_t line);
};

} // namespace vmr::graphio

#endif
