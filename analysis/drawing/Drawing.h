// Drawing: a picture of a graph and its communities, as discs and lines in
// pixels (x to the right, y downwards), ready for any of the writers
// (DrawingSvg.h, DrawingCairo.h).
//
// Node drawing: one disc per node, coloured by its community (Palette.h),
// its area growing with the node's degree, never narrower than a visible
// minimum; one line per edge, beneath; node names beside the discs of small
// graphs. Layout: sfdp (Layout.h) with the seed given. Under the picture, a
// legend of the largest communities' colours.
//
// A graph of more than maxWholeNodes nodes or maxWholeEdges edges takes sfdp
// longer than a few seconds; unless whole is set, it is drawn as its
// community graph instead (CommunityGraph.h): one disc per community, its
// area proportional to the community's size, one line per pair of
// communities joined by edges, its width growing with their number. At most
// maxCommunityDiscs communities are shown, the largest; the drawing's note
// says what was drawn and why.
#ifndef VEMORA_ANALYSIS_DRAWING_H
#define VEMORA_ANALYSIS_DRAWING_H

#include "analysis/partition/Communities.h"
#include "graphio/Hint.h"
#include "graphio/graph/LoadedGraph.h"

#include <string>
#include <vector>

namespace vmr::analysis {

constexpr unsigned int maxWholeNodes = 5000;
constexpr unsigned int maxWholeEdges = 50000;
constexpr unsigned int maxCommunityDiscs = 2000;

struct Disc {
  double x, y, r;
  std::string fill;  // "#rrggbb"
  std::string title; // what hovering shows: the node or community
};

struct Stroke {
  double x1, y1, x2, y2, width;
};

// A name beside a node, its text's start at (x, y), the baseline.
struct NodeLabel {
  double x, y;
  std::string text;
};

// One entry of the legend: a square swatch centred at (x, y), its text after it.
struct LegendEntry {
  double x, y;
  std::string fill;
  std::string text;
};

struct Drawing {
  double width = 0, height = 0; // the picture, note band included
  std::vector<Stroke> strokes;  // drawn first
  std::vector<Disc> discs;
  std::vector<NodeLabel> labels;   // over the discs
  std::vector<LegendEntry> legend; // the largest communities' colours, under the picture
  static constexpr double labelSize = 9, legendSize = 11, legendSwatch = 5;
  std::string note;                   // under the picture, empty for none
  std::vector<std::string> noteLines; // the note cut to the picture's width
  double noteY = 0;                   // the first line's baseline
  static constexpr double noteLineHeight = 15;
  bool communityGraph = false;
};

// Whether node names are drawn: Auto draws them for graphs of at most
// maxLabelledNodes nodes, where they can be read.
enum class NodeNames { Auto, Always, Never };
constexpr unsigned int maxLabelledNodes = 150;
// The legend lists at most this many of the largest communities.
constexpr unsigned int legendEntries = 10;

struct DrawOptions {
  unsigned int seed = 1;
  bool whole = false; // nodes drawn however large the graph
  double size = 800;  // the longer side of the picture, note band aside
  NodeNames names = NodeNames::Auto;
  // The nodes' names as the picture shows them, in node order; empty: the
  // graph's own.
  std::vector<std::string> nodeNames;
  // The face's words for the setting the note names (drawing every node),
  // since the note is painted into the picture; none: the note names none.
  graphio::HintWords words;
};

// Whether drawGraph draws a graph of this size as its community graph.
bool drawsCommunityGraph(unsigned int nodes, unsigned int edges, bool whole);

// communities holds one community per node of graph.
Drawing drawGraph(const graphio::LoadedGraph &graph, const Communities &communities,
                  const DrawOptions &options);

} // namespace vmr::analysis

#endif
