#include "analysis/drawing/Layout.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>

namespace vmr::analysis {

namespace {

std::mutex graphvizLock;

// Components of points are scaled to one scale: a small one (fewer than
// blobNodes nodes, a path or a star more often than not) so that its median
// edge is unitEdge long, a larger one so that its bounding box holds
// unitEdge squared per node, so that each gets area in proportion to its size.
constexpr double unitEdge = 36;
constexpr std::size_t blobNodes = 20;

// cgraph takes char * where it reads only.
char *text(const char *s) {
  return const_cast<char *>(s);
}

void setGraph(Agraph_t *g, const char *name, const std::string &value) {
  agsafeset(g, text(name), text(value.c_str()), text(""));
}

// The connected components, each a list of nodes in increasing order, the
// components ordered by size (largest first), ties by their first node.
std::vector<std::vector<unsigned int>>
components(unsigned int n, const std::vector<std::pair<unsigned int, unsigned int>> &edges) {
  std::vector<unsigned int> parent(n);
  std::iota(parent.begin(), parent.end(), 0u);
  auto root = [&](unsigned int x) {
    while (parent[x] != x)
      x = parent[x] = parent[parent[x]];
    return x;
  };
  for (auto [a, b] : edges) {
    unsigned int ra = root(a), rb = root(b);
    if (ra != rb)
      parent[std::max(ra, rb)] = std::min(ra, rb);
  }
  std::vector<unsigned int> slot(n, n);
  std::vector<std::vector<unsigned int>> out;
  for (unsigned int i = 0; i < n; ++i) {
    unsigned int r = root(i);
    if (slot[r] == n) {
      slot[r] = static_cast<unsigned int>(out.size());
      out.emplace_back();
    }
    out[slot[r]].push_back(i);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const auto &x, const auto &y) { return x.size() > y.size(); });
  return out;
}

// sfdp on one connected component (nodes, and the edges among them given
// as indices into nodes); positions in the order of nodes.
std::vector<Point> layoutComponent(GVC_t *gvc, const std::vector<unsigned int> &nodes,
                                   const std::vector<std::pair<unsigned int, unsigned int>> &edges,
                                   const std::vector<double> &diameters, unsigned int seed) {
  std::unique_ptr<Agraph_t, int (*)(Agraph_t *)> graph(
      agopen(text("layout"), Agundirected, nullptr), agclose);
  Agraph_t *g = graph.get();
  // start=N seeds sfdp's initial positions; its coarsening draws from the C
  // library's generators, seeded here so that a seed fixes the picture.
  std::srand(seed);
  srand48(seed);
  setGraph(g, "start", std::to_string(seed));
  setGraph(g, "overlap", diameters.empty() ? "true" : "prism");
  setGraph(g, "splines", "false");
  // The coarser Barnes-Hut tree halves sfdp's time on large graphs.
  setGraph(g, "quadtree", "fast");
  agattr(g, AGNODE, text("label"), text(""));
  bool discs = !diameters.empty();
  agattr(g, AGNODE, text("shape"), text(discs ? "circle" : "point"));
  Agsym_t *width = discs ? agattr(g, AGNODE, text("width"), text("0.1")) : nullptr;
  Agsym_t *height = discs ? agattr(g, AGNODE, text("height"), text("0.1")) : nullptr;
  if (discs)
    agattr(g, AGNODE, text("fixedsize"), text("true"));

  std::vector<Agnode_t *> handles(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    std::string name = std::to_string(i);
    handles[i] = agnode(g, text(name.c_str()), 1);
    if (discs) {
      std::string inches = std::to_string(diameters[nodes[i]] / 72.0);
      agxset(handles[i], width, text(inches.c_str()));
      agxset(handles[i], height, text(inches.c_str()));
    }
  }
  for (auto [a, b] : edges)
    agedge(g, handles[a], handles[b], nullptr, 1);
  if (gvLayout(gvc, g, "sfdp") != 0)
    throw std::runtime_error("Graphviz's sfdp layout failed");
  std::vector<Point> at(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i)
    at[i] = {ND_coord(handles[i]).x, ND_coord(handles[i]).y};
  gvFreeLayout(gvc, g);
  return at;
}

} // namespace

std::vector<Point> sfdpLayout(const LayoutInput &input, unsigned int seed) {
  std::vector<Point> positions(input.nodes);
  if (input.nodes == 0)
    return positions;

  std::vector<std::pair<unsigned int, unsigned int>> edges;
  edges.reserve(input.edges.size());
  for (auto [a, b] : input.edges)
    if (a != b)
      edges.emplace_back(std::min(a, b), std::max(a, b));
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  // Each component is laid out alone and the components are then packed in
  // rows here: sfdp's own packing of many components costs far more than
  // the layout (some 20 s for 2000 isolated nodes).
  std::vector<std::vector<unsigned int>> parts = components(input.nodes, edges);
  std::vector<unsigned int> part(input.nodes), place(input.nodes);
  for (std::size_t p = 0; p < parts.size(); ++p)
    for (std::size_t k = 0; k < parts[p].size(); ++k)
      part[parts[p][k]] = static_cast<unsigned int>(p), place[parts[p][k]] = unsigned(k);
  std::vector<std::vector<std::pair<unsigned int, unsigned int>>> partEdges(parts.size());
  for (auto [a, b] : edges)
    partEdges[part[a]].emplace_back(place[a], place[b]);

  std::lock_guard<std::mutex> hold(graphvizLock);
  agseterr(AGERR); // Graphviz's warnings are not the user's business
  std::unique_ptr<GVC_t, int (*)(GVC_t *)> gvc(gvContext(), gvFreeContext);
  if (!gvc)
    throw std::runtime_error("Graphviz could not be started");

  struct Box {
    double minX, minY, maxX, maxY;
  };
  std::vector<Box> boxes(parts.size());
  // Points are brought to one scale (unitEdge); discs keep sfdp's, which
  // their sizes fix.
  const bool points = input.diameters.empty();
  double spacing = 0; // the typical edge length of the largest laid-out component
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const std::vector<unsigned int> &nodes = parts[p];
    std::vector<Point> at(nodes.size());
    if (nodes.size() > 1)
      at = layoutComponent(gvc.get(), nodes, partEdges[p], input.diameters, seed);
    if (!partEdges[p].empty() && (points || spacing == 0)) {
      std::vector<double> lengths;
      for (auto [a, b] : partEdges[p])
        lengths.push_back(std::hypot(at[a].x - at[b].x, at[a].y - at[b].y));
      std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
      double median = lengths[lengths.size() / 2];
      if (points) {
        double factor = median > 0 ? unitEdge / median : 1;
        if (nodes.size() >= blobNodes) {
          double lx = at[0].x, hx = lx, ly = at[0].y, hy = ly;
          for (const Point &q : at) {
            lx = std::min(lx, q.x), hx = std::max(hx, q.x);
            ly = std::min(ly, q.y), hy = std::max(hy, q.y);
          }
          double area = (hx - lx) * (hy - ly);
          if (area > 0)
            factor = unitEdge * std::sqrt(double(nodes.size()) / area);
        }
        for (Point &q : at)
          q = {q.x * factor, q.y * factor};
      }
      if (spacing == 0)
        spacing = points ? unitEdge : median;
    }
    Box box{at[0].x, at[0].y, at[0].x, at[0].y};
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      double r = points ? 0 : input.diameters[nodes[k]] / 2;
      box = {std::min(box.minX, at[k].x - r), std::min(box.minY, at[k].y - r),
             std::max(box.maxX, at[k].x + r), std::max(box.maxY, at[k].y + r)};
      positions[nodes[k]] = at[k];
    }
    boxes[p] = box;
  }

  // Rows of components, largest first, about as wide as the whole is tall.
  double widest = 0;
  for (const Box &b : boxes)
    widest = std::max(widest, b.maxX - b.minX);
  // Apart by an edge's length, but not so far that small parts get lost.
  double gap = points ? unitEdge : std::min(spacing > 0 ? spacing : 36, 0.05 * widest + 12);
  double area = 0;
  for (const Box &b : boxes)
    area += (b.maxX - b.minX + gap) * (b.maxY - b.minY + gap);
  widest += gap;
  double rowWidth = std::max(widest, std::sqrt(area) * 1.2);
  double x = 0, y = 0, rowHeight = 0;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const Box &b = boxes[p];
    double w = b.maxX - b.minX + gap, h = b.maxY - b.minY + gap;
    if (x > 0 && x + w > rowWidth) {
      x = 0;
      y -= rowHeight;
      rowHeight = 0;
    }
    for (unsigned int node : parts[p])
      positions[node] = {positions[node].x - b.minX + x, positions[node].y - b.maxY + y};
    x += w;
    rowHeight = std::max(rowHeight, h);
  }
  return positions;
}

} // namespace vmr::analysis
