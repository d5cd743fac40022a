/*
 * Turns a loaded graph and its communities into a Drawing in pixels. drawGraph picks one of two
 * paths by the graph's size: drawNodes shows the nodes themselves, drawCommunities one disc per
 * community. Both get positions from sfdpLayout, fit them to the picture with Frame, fill in
 * strokes and discs, and end with finish, which places the legend and note below and settles the
 * final size. Anything finish measures, the note above all, must therefore be set before it is
 * called.
 */
#include "analysis/drawing/Drawing.h"

#include "analysis/drawing/Layout.h"
#include "analysis/drawing/Palette.h"
#include "analysis/partition/CommunityGraph.h"
#include "graphio/Errors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace vmr::analysis {

namespace {

// Pixels kept free around the content, and where each legend row starts.
constexpr double margin = 12;
// Node names longer than this are cut.
constexpr std::size_t maxLabelLength = 24;
// No disc is drawn narrower than this (pixels), however many nodes share the picture.
constexpr double minDiscRadius = 1.25;
constexpr double noteBand = 12;
// Of a 12 px sans-serif line, an upper bound on the width of a character.
constexpr double noteCharWidth = 6.8;

// Greedy word wrap at spaces, width counted in bytes. A word longer than width is not broken but
// gets a line of its own; an empty text gives no lines.
std::vector<std::string> wrap(const std::string &text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    // The 1 is the space that would join the word to the line.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty())
    lines.push_back(line);
  return lines;
}

// Maps layout coordinates (points, y up) onto the picture, flipped: the
// bounding box of the discs (radii in layout units, or none) is scaled so
// that its longer side is size pixels.
class Frame {
public:
  // radii is either empty or holds one radius per point. With points spanning 400 by 200 and a
  // size of 800, scale is 2, width 800 and height 400.
  Frame(const std::vector<Point> &points, const std::vector<double> &radii, double size) {
    double lx = std::numeric_limits<double>::max(), ly = lx, hx = -lx, hy = -lx;
    for (std::size_t i = 0; i < points.size(); ++i) {
      double r = radii.empty() ? 0 : radii[i];
      lx = std::min(lx, points[i].x - r), hx = std::max(hx, points[i].x + r);
      ly = std::min(ly, points[i].y - r), hy = std::max(hy, points[i].y + r);
    }
    // Without points the limits above would stay at their extreme starting values.
    if (points.empty())
      lx = ly = hx = hy = 0;
    double span = std::max(hx - lx, hy - ly);
    // A single point without a radius has no extent; scale 1 avoids dividing by zero.
    scale = span > 0 ? size / span : 1;
    minX = lx, maxY = hy;
    width = (hx - lx) * scale;
    height = (hy - ly) * scale;
  }
  double scale;
  double width, height;
  // width and height leave pad out, so the caller adds it here and again in finish. The leftmost
  // and topmost edges of the bounding box land exactly on pad.
  double x(double px, double pad) const { return pad + (px - minX) * scale; }
  double y(double py, double pad) const { return pad + (maxY - py) * scale; }

private:
  double minX, maxY;
};

// The legend's entries: the largest communities, their colours and sizes.
struct LegendItem {
  std::string fill, text;
};

// order: the communities drawn, largest first.
std::vector<LegendItem> legendItems(const Communities &communities,
                                    const std::vector<unsigned int> &order,
                                    const std::vector<unsigned int> &sizes,
                                    const std::vector<std::string> &colours) {
  std::vector<LegendItem> items;
  for (unsigned int c : order) {
    if (items.size() == legendEntries)
      break;
    items.push_back({colours[c], "community " + graphio::printable(communities.labels[c]) + ": " +
                                     std::to_string(sizes[c]) +
                                     (sizes[c] == 1 ? " node" : " nodes")});
  }
  return items;
}

// The picture's size, with the legend's rows and the note's lines under the
// content.
void finish(Drawing &d, double contentWidth, double contentHeight, double pad,
            const std::vector<LegendItem> &legend) {
  // The minimum of 240 leaves room for the legend and note under a very small picture.
  d.width = std::max(contentWidth + 2 * pad, 240.0);
  d.height = contentHeight + 2 * pad;
  const double rowHeight = Drawing::legendSize + 5, charWidth = 0.58 * Drawing::legendSize;
  // y is the middle of a legend row, as the swatches are centred on it.
  double x = margin, y = d.height + rowHeight / 2;
  for (const LegendItem &item : legend) {
    // Swatch and gap, estimated text width, and space before the next entry. A text of 20
    // characters takes 15 + 127.6 + 16 = 158.6 pixels, so in a picture 240 wide the second such
    // entry moves to a new row.
    double width = 3 * Drawing::legendSwatch + charWidth * double(item.text.size()) + 16;
    // The first test keeps an entry too wide for the picture on its row when it already starts
    // one; otherwise it would leave an empty row behind.
    if (x > margin && x + width > d.width - margin) {
      x = margin;
      y += rowHeight;
    }
    d.legend.push_back({x + Drawing::legendSwatch, y, item.fill, item.text});
    x += width;
  }
  if (!legend.empty())
    d.height = y + rowHeight / 2;
  if (!d.note.empty()) {
    // The 24 is the 12 pixels left free on either side of the note: at a width of 240 a line holds
    // 31 characters.
    d.noteLines = wrap(d.note, static_cast<std::size_t>((d.width - 24) / noteCharWidth));
    d.noteY = d.height + Drawing::noteLineHeight / 2;
    d.height += noteBand + Drawing::noteLineHeight * double(d.noteLines.size());
  }
}

Drawing drawNodes(const graphio::LoadedGraph &graph, const Communities &communities,
                  const DrawOptions &options) {
  // nodeNames, when given, must have an entry for each node, since it is indexed without a check.
  auto nameOf = [&](unsigned int i) {
    return graphio::printable(options.nodeNames.empty() ? graph.name(i)
                                                        : std::string_view(options.nodeNames[i]));
  };
  const vmr::Graph &g = *graph.graph;
  unsigned int n = graph.nodeCount();
  LayoutInput input;
  input.nodes = n;
  input.edges.reserve(g.numberOfEdges());
  std::vector<unsigned int> degree(n, 0);
  for (vmr::edge e : g.edges()) {
    unsigned int a = graph.indexOf(g.source(e)), b = graph.indexOf(g.target(e));
    // A self-loop adds 2 to its node's degree, as both ends are the same node.
    ++degree[a];
    ++degree[b];
    input.edges.emplace_back(a, b);
  }
  std::vector<Point> at = sfdpLayout(input, options.seed);

  Frame frame(at, {}, options.size);
  // Starts at 1 so that a graph without edges does not divide by zero below.
  unsigned int maxDegree = 1;
  for (unsigned int k : degree)
    maxDegree = std::max(maxDegree, k);
  // Room per node, for the disc sizes: the picture's area shared out.
  double base = std::clamp(0.25 * options.size / std::sqrt(double(n)), 0.8, 9.0);
  // 2 * base is the largest radius a disc can get below. The frame was fitted to bare centres, so
  // this keeps the outermost discs inside the picture.
  double pad = margin + 2 * base;
  CommunityGraph cg = communityGraph(graph, communities);
  std::vector<std::string> colours = communityColours(cg);

  Drawing d;
  d.strokes.reserve(input.edges.size());
  double lineWidth = std::clamp(base / 5, 0.15, 1.5);
  // Self-loops have no length to draw. Parallel edges each get a stroke of their own, though the
  // layout counts them once.
  for (auto [a, b] : input.edges)
    if (a != b)
      d.strokes.push_back({frame.x(at[a].x, pad), frame.y(at[a].y, pad), frame.x(at[b].x, pad),
                           frame.y(at[b].y, pad), lineWidth});
  d.discs.reserve(n);
  for (unsigned int i = 0; i < n; ++i) {
    // From half of base for an isolated node to twice base for the one of highest degree. With
    // base 4, a node with a quarter of the highest degree gets 4 * (0.5 + 0.75) = 5.
    double r =
        std::max(minDiscRadius, base * (0.5 + 1.5 * std::sqrt(double(degree[i]) / maxDegree)));
    unsigned int c = communities.of[i];
    d.discs.push_back({frame.x(at[i].x, pad), frame.y(at[i].y, pad), r, colours[c],
                       nameOf(i) + ": community " + communities.labels[c] + ", degree " +
                           std::to_string(degree[i])});
  }
  bool names = options.names == NodeNames::Always ||
               (options.names == NodeNames::Auto && n <= maxLabelledNodes);
  std::size_t longest = 0;
  if (names)
    for (unsigned int i = 0; i < n; ++i) {
      std::string name = nameOf(i);
      // The cut name is 24 bytes long with its dots.
      if (name.size() > maxLabelLength)
        name = name.substr(0, maxLabelLength - 3) + "...";
      longest = std::max(longest, name.size());
      const Disc &disc = d.discs[i];
      d.labels.push_back({disc.x + disc.r + 1.5, disc.y + Drawing::labelSize / 3, name});
    }
  // Room on the right for the names of the rightmost discs.
  double nameRoom = 0.58 * Drawing::labelSize * double(longest);
  // cg.sizes gives the legend its order as well as its node counts.
  finish(d, frame.width + nameRoom, frame.height, pad,
         legendItems(communities, communitiesBySize(cg.sizes), cg.sizes, colours));
  return d;
}

// The small components of a graph drawn as its community graph: those of at
// most smallComponentNodes nodes, left out when a larger one is drawn, so that
// the picture is not half a grid of specks; the note counts them by size.
constexpr unsigned int smallComponentNodes = 10;

// What smallComponents found. With components at 0 nothing is left out, and bySize may then be
// empty.
struct SmallComponents {
  std::vector<bool> left;           // per community: in a small component
  unsigned int components = 0;      // how many small components
  std::vector<unsigned int> bySize; // bySize[k]: components of k nodes
  unsigned long long nodes = 0;     // in them all

  // Three components of one node and one of two give "4 small components (5 nodes: 3 of 1 node, 1
  // of 2 nodes)".
  std::string summary() const {
    std::string text =
        std::to_string(components) + " small components (" + std::to_string(nodes) + " nodes: ";
    bool first = true;
    for (std::size_t k = 1; k < bySize.size(); ++k)
      if (bySize[k] > 0) {
        text += (first ? "" : ", ") + std::to_string(bySize[k]) + " of " + std::to_string(k) +
                (k == 1 ? " node" : " nodes");
        first = false;
      }
    return text + ")";
  }
};

// Joins linked communities by union-find, then adds up the nodes of each component. Working on
// communities instead of nodes relies on cg.links holding the edges between them.
SmallComponents smallComponents(const CommunityGraph &cg) {
  const std::size_t n = cg.sizes.size();
  std::vector<unsigned int> parent(n);
  std::iota(parent.begin(), parent.end(), 0u);
  // Halves the path while climbing, so later lookups are shorter.
  auto root = [&](unsigned int x) {
    while (parent[x] != x)
      x = parent[x] = parent[parent[x]];
    return x;
  };
  // The smaller root becomes the parent, so no cycle can form; for a pair already joined this
  // assigns a root to itself.
  for (const CommunityLink &l : cg.links)
    parent[std::max(root(l.a), root(l.b))] = std::min(root(l.a), root(l.b));
  std::vector<unsigned long long> total(n, 0);
  for (unsigned int c = 0; c < n; ++c)
    total[root(c)] += cg.sizes[c];
  SmallComponents small;
  small.left.assign(n, false);
  bool anyLarge = false;
  // Totals are kept at the roots and the other entries stay 0, so looking at every c is enough.
  for (unsigned int c = 0; c < n; ++c)
    anyLarge = anyLarge || total[c] > smallComponentNodes;
  // When every component is small they are all drawn, or the picture would be empty.
  if (!anyLarge)
    return small;
  // Indexed by node count directly, from 0 to smallComponentNodes.
  small.bySize.assign(smallComponentNodes + 1, 0);
  for (unsigned int c = 0; c < n; ++c) {
    unsigned long long size = total[root(c)];
    if (size > smallComponentNodes)
      continue;
    small.left[c] = true;
    // Each component is counted once, at its root, though left is set for all its communities.
    if (root(c) == c) {
      ++small.components;
      ++small.bySize[size];
      small.nodes += size;
    }
  }
  return small;
}

Drawing drawCommunities(const graphio::LoadedGraph &graph, const Communities &communities,
                        const DrawOptions &options) {
  CommunityGraph cg = communityGraph(graph, communities);
  std::vector<unsigned int> order = communitiesBySize(cg.sizes);
  SmallComponents small = smallComponents(cg);
  // Done before the limit below, so that small components do not use up places among the discs.
  // remove_if keeps the order, largest first.
  if (small.components > 0)
    order.erase(
        std::remove_if(order.begin(), order.end(), [&](unsigned int c) { return small.left[c]; }),
        order.end());
  unsigned int shown =
      std::min<unsigned int>(static_cast<unsigned int>(order.size()), maxCommunityDiscs);
  // Position of each shown community among the layout's nodes.
  std::vector<unsigned int> slot(communities.count(), std::numeric_limits<unsigned int>::max());
  LayoutInput input;
  input.nodes = shown;
  for (unsigned int k = 0; k < shown; ++k) {
    slot[order[k]] = k;
    // Area by size; sfdp keeps the discs apart at this size.
    input.diameters.push_back(12 * std::sqrt(double(cg.sizes[order[k]])));
  }
  std::vector<const CommunityLink *> links;
  unsigned int maxLink = 1;
  for (const CommunityLink &l : cg.links)
    if (slot[l.a] < shown && slot[l.b] < shown) {
      input.edges.emplace_back(slot[l.a], slot[l.b]);
      // links runs parallel to input.edges and points into cg, which must outlive it unchanged.
      links.push_back(&l);
      maxLink = std::max(maxLink, l.edges);
    }
  std::vector<Point> at = sfdpLayout(input, options.seed);

  // In layout units, so that the frame encloses whole discs; this is why pad needs no disc radius
  // here. They become pixels through frame.scale.
  std::vector<double> radii(input.diameters);
  for (double &r : radii)
    r /= 2;
  Frame frame(at, radii, options.size);
  double pad = margin;
  std::vector<std::string> colours = communityColours(cg);

  Drawing d;
  d.communityGraph = true;
  for (const CommunityLink *l : links) {
    unsigned int a = slot[l->a], b = slot[l->b];
    // From 0.5 up to 8 pixels for the heaviest link shown; one with a quarter of its edges gets
    // 0.5 + 7.5 * 0.5 = 4.25.
    double w = 0.5 + 7.5 * std::sqrt(double(l->edges) / maxLink);
    d.strokes.push_back({frame.x(at[a].x, pad), frame.y(at[a].y, pad), frame.x(at[b].x, pad),
                         frame.y(at[b].y, pad), w});
  }
  for (unsigned int k = 0; k < shown; ++k) {
    unsigned int c = order[k];
    double r = radii[k] * frame.scale;
    d.discs.push_back({frame.x(at[k].x, pad), frame.y(at[k].y, pad), r, colours[c],
                       "community " + communities.labels[c] + ": " + std::to_string(cg.sizes[c]) +
                           " nodes, " + std::to_string(cg.internalEdges[c]) + " edges inside, " +
                           std::to_string(cg.externalEdges[c]) + " to other communities"});
  }
  d.note = std::to_string(graph.nodeCount()) + " nodes and " +
           std::to_string(graph.graph->numberOfEdges()) +
           " edges are drawn as their community graph: one disc per community (area by size), "
           "lines as wide as the edges between" +
           (options.words
                ? "; " + options.words(graphio::Setting::WholeDrawing, "") + " draws every node"
                : std::string());
  // order still includes the communities cut by the limit, but no longer those of small
  // components, which the next part of the note reports.
  if (shown < order.size())
    d.note += " (the " + std::to_string(shown) + " largest of " + std::to_string(order.size()) +
              " communities shown)";
  if (small.components > 0)
    d.note += "; not drawn: " + small.summary();
  // After the note has used the full count, so that the legend names communities that are drawn.
  order.resize(shown);
  finish(d, frame.width, frame.height, pad, legendItems(communities, order, cg.sizes, colours));
  return d;
}

} // namespace

// The limits themselves still count as small enough: 5000 nodes are drawn one by one, 5001 are
// not.
bool drawsCommunityGraph(unsigned int nodes, unsigned int edges, bool whole) {
  return !whole && (nodes > maxWholeNodes || edges > maxWholeEdges);
}

Drawing drawGraph(const graphio::LoadedGraph &graph, const Communities &communities,
                  const DrawOptions &options) {
  if (drawsCommunityGraph(graph.nodeCount(), graph.graph->numberOfEdges(), options.whole))
    return drawCommunities(graph, communities, options);
  return drawNodes(graph, communities, options);
}

} // namespace vmr::analysis
