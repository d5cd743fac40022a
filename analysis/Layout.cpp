/*
 * Computes node positions with Graphviz's sfdp engine. sfdpLayout reduces the edge list to
 * distinct undirected pairs, builds a temporary cgraph graph from it, runs the layout and copies
 * the coordinates out before Graphviz's data is freed. One lock covers the whole Graphviz part, so
 * concurrent callers take turns.
 */
#include "Layout.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace vmr::analysis {

namespace {

std::mutex graphvizLock;

// cgraph takes char * where it reads only.
char *text(const char *s) {
  return const_cast<char *>(s);
}

void setGraph(Agraph_t *g, const char *name, const std::string &value) {
  agsafeset(g, text(name), text(value.c_str()), text(""));
}

} // namespace

std::vector<Point> sfdpLayout(const LayoutInput &input, unsigned int seed) {
  std::vector<Point> positions(input.nodes);
  if (input.nodes == 0)
    return positions;

  // Each pair is stored smaller index first, so that (3,1) and (1,3) both become (1,3) and sorting
  // brings them together for unique to drop; self-loops are left out.
  std::vector<std::pair<unsigned int, unsigned int>> edges;
  edges.reserve(input.edges.size());
  for (auto [a, b] : input.edges)
    if (a != b)
      edges.emplace_back(std::min(a, b), std::max(a, b));
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  // Declared before gvc and graph, so it is released after both are freed.
  std::lock_guard<std::mutex> hold(graphvizLock);
  agseterr(AGERR); // Graphviz's warnings are not the user's business
  std::unique_ptr<GVC_t, int (*)(GVC_t *)> gvc(gvContext(), gvFreeContext);
  if (!gvc)
    throw std::runtime_error("Graphviz could not be started");
  std::unique_ptr<Agraph_t, int (*)(Agraph_t *)> graph(
      agopen(text("layout"), Agundirected, nullptr), agclose);
  Agraph_t *g = graph.get();
  // start=N seeds sfdp's random initial positions.
  setGraph(g, "start", std::to_string(seed));
  setGraph(g, "overlap", input.diameters.empty() ? "true" : "prism");
  setGraph(g, "splines", "false");
  agattr(g, AGNODE, text("label"), text(""));
  bool discs = !input.diameters.empty();
  agattr(g, AGNODE, text("shape"), text(discs ? "circle" : "point"));
  Agsym_t *width = discs ? agattr(g, AGNODE, text("width"), text("0.1")) : nullptr;
  Agsym_t *height = discs ? agattr(g, AGNODE, text("height"), text("0.1")) : nullptr;
  if (discs)
    agattr(g, AGNODE, text("fixedsize"), text("true"));

  std::vector<Agnode_t *> nodes(input.nodes);
  for (unsigned int i = 0; i < input.nodes; ++i) {
    std::string name = std::to_string(i);
    nodes[i] = agnode(g, text(name.c_str()), 1);
    if (discs) {
      // Graphviz takes sizes in inches, 72 points each: a diameter of 36 becomes 0.500000.
      std::string inches = std::to_string(input.diameters[i] / 72.0);
      agxset(nodes[i], width, text(inches.c_str()));
      agxset(nodes[i], height, text(inches.c_str()));
    }
  }
  for (auto [a, b] : edges)
    agedge(g, nodes[a], nodes[b], nullptr, 1);

  if (gvLayout(gvc.get(), g, "sfdp") != 0)
    throw std::runtime_error("Graphviz's sfdp layout failed");
  // The coordinates live in the node records, so they are read before gvFreeLayout and before
  // graph closes.
  for (unsigned int i = 0; i < input.nodes; ++i)
    positions[i] = {ND_coord(nodes[i]).x, ND_coord(nodes[i]).y};
  gvFreeLayout(gvc.get(), g);
  return positions;
}

} // namespace vmr::analysis
