// Force-directed layout by Graphviz's sfdp, called as a library (gvc and
// cgraph). The positions are Graphviz's, in points, y growing upwards.
//
// The same input and seed give the same positions: sfdp starts from
// positions drawn from the seed, and the C library's generators (rand,
// drand48), which sfdp also draws from, are seeded with it before each
// layout. Each connected component is laid out alone; without diameters the
// components are then brought to one scale, each given area in proportion to
// its number of nodes (a small one, which sfdp spreads far wider per edge,
// by its median edge length); the components are packed in rows, the largest
// first, one edge length apart, the isolated nodes last as a block. Self-loops and
// repeated pairs do not change a layout and are left out. With diameters, each node is a disc of
// that size and sfdp moves the discs apart until none overlaps another; without, nodes are points
// and may overlap, which is what keeps large graphs fast.
//
// Graphviz keeps global state, so calls are serialised (a mutex).
// Cost: about n log n per iteration of sfdp's multilevel scheme (with its
// faster, coarser quadtree); docs/PERFORMANCE.md has the figures.
#ifndef VEMORA_ANALYSIS_LAYOUT_H
#define VEMORA_ANALYSIS_LAYOUT_H

#include <utility>
#include <vector>

namespace vmr::analysis {

struct Point {
  double x = 0, y = 0;
};

struct LayoutInput {
  unsigned int nodes = 0;
  std::vector<std::pair<unsigned int, unsigned int>> edges; // node indices
  std::vector<double> diameters;                            // points; empty: no overlap removal
};

// Throws std::runtime_error when Graphviz fails.
std::vector<Point> sfdpLayout(const LayoutInput &input, unsigned int seed);

} // namespace vmr::analysis

#endif
