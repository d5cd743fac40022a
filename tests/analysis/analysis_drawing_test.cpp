// Drawings: the palette, the community graph, layout determinism, node and
// community drawings, the SVG, PNG and PDF writers, the size plot and the
// report page.
#include "analysis/drawing/Drawing.h"
#include "analysis/drawing/DrawingCairo.h"
#include "analysis/drawing/DrawingSvg.h"
#include "analysis/drawing/Palette.h"
#include "analysis/drawing/Report.h"
#include "analysis/drawing/SizePlot.h"
#include "analysis/partition/CommunityGraph.h"
#include "graphio/Hint.h"
#include "tests/support/cli_support.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <sstream>

using clitest::edgeList;
using vmr::graphio::hint;
using vmr::graphio::Setting;
using namespace vmr::analysis;

namespace {

// Channels are plain ints from 0 to 255, so the tests can subtract one from another without
// unsigned wrap-around.
struct Rgb {
  int r, g, b;
};

// Skips the leading '#' and reads the rest as one base-16 number, then shifts each byte down:
// "#1f77b4" gives 31, 119, 180. Text without hex digits after its first character makes std::stoul
// throw.
Rgb rgb(const std::string &hex) {
  unsigned long v = std::stoul(hex.substr(1), nullptr, 16);
  return {int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)};
}

// The path is joined by literal concatenation, so VEMORA_SOURCE_DIR must be defined as a string
// literal. The tests below count on 34 nodes and 78 edges in this graph.
std::string karateText() {
  return clitest::readFile(VEMORA_SOURCE_DIR "/examples/karate.edges");
}

// Communities given as one value per node.
Communities split(const std::vector<double> &values) {
  return communitiesFromValues(values);
}

// Nodes in communities of the sizes given, each community a cycle, and
// k + 1 edges between community k and k + 1.
std::string chainOfCyclesText(const std::vector<unsigned int> &sizes,
                              std::vector<double> &community) {
  // Node ids run on from one cycle to the next, and each id appends its community's number. The
  // caller's vector is not cleared, so it must come in empty for community[id] to hold.
  std::ostringstream text;
  unsigned int first = 0;
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    // The modulo closes the cycle: with first = 0 and size 3 the lines are "0 1", "1 2", "2 0". A
    // size of 1 would give a self-loop and a size of 2 a double edge.
    for (unsigned int i = 0; i < sizes[k]; ++i) {
      text << first + i << ' ' << first + (i + 1) % sizes[k] << '\n';
      community.push_back(double(k));
    }
    // The last community has no successor. For k = 2 the loop writes three edges, node j of this
    // cycle to node j of the next, so both cycles need at least k + 1 nodes or the edges would end
    // in the wrong community.
    if (k + 1 < sizes.size())
      for (unsigned int j = 0; j <= k; ++j)
        text << first + j << ' ' << first + sizes[k] + j << '\n';
    first += sizes[k];
  }
  return text.str();
}

vmr::graphio::LoadedGraph chainOfCycles(const std::vector<unsigned int> &sizes,
                                        std::vector<double> &community) {
  // The text first mentions the nodes in ascending order of id, which lets the callers use one
  // vector both by id and by node index.
  return edgeList(chainOfCyclesText(sizes, community));
}

} // namespace

TEST(Palette, ColoursAreDistinctAndSaturated) {
  const auto &palette = paletteColours();
  // The other palette tests index fixed entries and assume more colours than a grid node has
  // neighbours, so a short palette stops this test at once.
  ASSERT_GE(palette.size(), 16u);
  std::set<std::string> distinct(palette.begin(), palette.end());
  EXPECT_EQ(distinct.size(), palette.size());
  std::regex hex("#[0-9a-f]{6}");
  for (const std::string &c : palette) {
    EXPECT_TRUE(std::regex_match(c, hex)) << c;
    Rgb v = rgb(c);
    // The gap between the strongest and the weakest channel measures saturation: a pure grey such
    // as #808080 has a gap of 0, while #1f77b4 has 180 - 31 = 149.
    EXPECT_GE(std::max({v.r, v.g, v.b}) - std::min({v.r, v.g, v.b}), 60) << c << " is greyish";
  }
}

TEST(Palette, LargestCommunitiesGetThePaletteInOrderAndNoneIsLeftOut) {
  const auto &palette = paletteColours();
  CommunityGraph graph;
  // Three communities more than there are colours, and no links, so size and number alone decide
  // the order: 5, 2, 7, then the communities of size 1 from number 0 on.
  graph.sizes.assign(palette.size() + 3, 1);
  graph.sizes[5] = 40;
  graph.sizes[2] = 30;
  graph.sizes[7] = 30; // a tie: the lower number first
  std::vector<std::string> colours = communityColours(graph);
  EXPECT_EQ(colours[5], palette[0]);
  EXPECT_EQ(colours[2], palette[1]);
  EXPECT_EQ(colours[7], palette[2]);
  EXPECT_EQ(colours[0], palette[3]);
  // The communities holding the first palette.size() ranks must use up the palette without a
  // repeat. The three ranked after them have to reuse one of its colours, which the last loop
  // checks.
  std::set<std::string> largest;
  for (std::size_t rank = 0; rank < palette.size(); ++rank)
    largest.insert(colours[communitiesBySize(graph.sizes)[rank]]);
  EXPECT_EQ(largest.size(), palette.size());
  for (const std::string &c : colours)
    EXPECT_NE(std::find(palette.begin(), palette.end(), c), palette.end()) << c;
}

TEST(Palette, NeighbouringCommunitiesGetDifferentColoursWherePossible) {
  // A 30 x 30 grid of communities, each linked to its four neighbours: the
  // palette always leaves a free colour.
  CommunityGraph grid;
  const unsigned int side = 30;
  // The sizes vary from 1 to 13 and start 1, 3, 5, so the order by size differs from the order by
  // number, and neighbours on the grid are not coloured one right after the other.
  for (unsigned int i = 0; i < side * side; ++i)
    grid.sizes.push_back(1 + (i * 7919) % 13);
  for (unsigned int i = 0; i < side * side; ++i) {
    // Each community is linked to the one on its right, except at the end of a row, and to the one
    // below, except in the last row. That lists each link once, with a < b.
    if (i % side + 1 < side)
      grid.links.push_back({i, i + 1, 1});
    if (i + side < side * side)
      grid.links.push_back({i, i + side, 1});
  }
  std::vector<std::string> colours = communityColours(grid);
  for (const CommunityLink &l : grid.links)
    EXPECT_NE(colours[l.a], colours[l.b]) << l.a << " " << l.b;
  // The whole palette is used, not the first few colours.
  EXPECT_EQ(std::set<std::string>(colours.begin(), colours.end()).size(), paletteColours().size());

  // A clique of five more communities than colours: each of the five takes
  // the colour joined to it by the fewest edges, so exactly five links join
  // one colour, each the lightest such link.
  CommunityGraph clique;
  // With five more communities than colours in a clique, at least five links must join equal
  // colours, so the count of 5 below is the least possible.
  const unsigned int n = static_cast<unsigned int>(paletteColours().size()) + 5;
  clique.sizes.assign(n, 1);
  for (unsigned int a = 0; a < n; ++a)
    for (unsigned int b = a + 1; b < n; ++b)
      clique.links.push_back({a, b, b < n - 5 ? 10u : 1u + a % 3});
  colours = communityColours(clique);
  unsigned int same = 0;
  for (const CommunityLink &l : clique.links)
    if (colours[l.a] == colours[l.b]) {
      ++same;
      // A link of 10 edges here would mean that two of the first n - 5 communities share a colour
      // although the palette has one for each of them.
      EXPECT_LT(l.edges, 10u) << l.a << " " << l.b;
    }
  EXPECT_EQ(same, 5u);
}

TEST(CommunityGraph, CountsSizesInternalExternalAndBetween) {
  // Triangles {a,b,c} and {d,e}, a self-loop on e, a double edge c-d, and f
  // alone in a third community joined to a.
  auto g = edgeList("a b\nb c\nc a\nd e\ne e\nc d\nd c\nf a\n");
  // The values follow the order in which the text first names the nodes: a, b, c, d, e, f.
  CommunityGraph cg = communityGraph(g, split({0, 0, 0, 1, 1, 2}));
  EXPECT_EQ(cg.sizes, (std::vector<unsigned int>{3, 2, 1}));
  // The self-loop on e counts once: community 1 has d-e and e-e, which makes 2.
  EXPECT_EQ(cg.internalEdges, (std::vector<unsigned int>{3, 2, 0}));
  // An edge between communities counts as external for both of its ends. Community 0 has c-d twice
  // and f-a, so 3; the sum 3 + 2 + 1 is twice the three edges between communities.
  EXPECT_EQ(cg.externalEdges, (std::vector<unsigned int>{3, 2, 1}));
  // The double edge c-d becomes one link of 2 edges instead of two links, and the pair 0-1 comes
  // before 0-2.
  ASSERT_EQ(cg.links.size(), 2u);
  EXPECT_EQ(cg.links[0].a, 0u);
  EXPECT_EQ(cg.links[0].b, 1u);
  EXPECT_EQ(cg.links[0].edges, 2u);
  EXPECT_EQ(cg.links[1].b, 2u);
  EXPECT_EQ(cg.links[1].edges, 1u);
}

TEST(Drawing, SameSeedSameSvgOtherSeedOtherLayout) {
  auto g = edgeList(karateText());
  std::vector<double> values(34);
  for (unsigned int k = 0; k < 34; ++k)
    values[k] = k % 3;
  Communities c = split(values);
  DrawOptions options;
  options.seed = 3;
  std::string first = drawingSvg(drawGraph(g, c, options));
  // Comparing the whole SVG text compares every written coordinate. The second drawing comes from
  // the same process, so random state carried over from the first would show here.
  EXPECT_EQ(drawingSvg(drawGraph(g, c, options)), first);
  options.seed = 4;
  EXPECT_NE(drawingSvg(drawGraph(g, c, options)), first);
}

TEST(Drawing, NodesAreDiscsColouredByCommunityAndSizedByDegree) {
  auto g = edgeList(karateText());
  std::vector<double> values(34);
  // Communities of 20 and 14 nodes, where the larger one has the larger value. The colour check
  // below therefore fails if colours follow the values instead of the sizes.
  for (unsigned int k = 0; k < 34; ++k)
    values[k] = k < 20 ? 7 : 2;
  Communities c = split(values);
  Drawing d = drawGraph(g, c, DrawOptions{});
  EXPECT_FALSE(d.communityGraph);
  EXPECT_TRUE(d.note.empty());
  ASSERT_EQ(d.discs.size(), 34u);
  EXPECT_EQ(d.strokes.size(), 78u);
  std::vector<unsigned int> degree(34, 0);
  // Both ends of each edge are counted, and indexOf() turns a graph node into the index that the
  // discs and the values share.
  for (vmr::edge e : g.graph->edges()) {
    ++degree[g.indexOf(g.graph->source(e))];
    ++degree[g.indexOf(g.graph->target(e))];
  }
  for (unsigned int i = 0; i < 34; ++i) {
    EXPECT_EQ(d.discs[i].fill, paletteColours()[i < 20 ? 0 : 1]);
    for (unsigned int j = 0; j < 34; ++j) {
      // Nodes of equal degree are not compared, so the test asks for a radius that grows with the
      // degree but fixes no formula.
      if (degree[i] > degree[j]) {
        EXPECT_GT(d.discs[i].r, d.discs[j].r);
      }
    }
    // The radius is included, so the whole disc and not just its centre must lie inside the
    // picture.
    EXPECT_GE(d.discs[i].x - d.discs[i].r, 0);
    EXPECT_LE(d.discs[i].x + d.discs[i].r, d.width);
    EXPECT_GE(d.discs[i].y - d.discs[i].r, 0);
    EXPECT_LE(d.discs[i].y + d.discs[i].r, d.height);
  }
}

TEST(Drawing, EveryComponentIsDrawnAtOneScaleTheGiantSpanningMostOfThePicture) {
  // A giant component (a 45 x 45 grid) and 400 small trees of 2 to 4 nodes,
  // as in collaboration and e-mail networks; one community per component.
  std::ostringstream text;
  // The grid has 2025 nodes, numbered row by row from 0 to 2024; the ids from 2025 on belong to
  // the small trees.
  const unsigned int side = 45, giant = side * side;
  std::vector<double> community;
  for (unsigned int i = 0; i < giant; ++i) {
    if (i % side + 1 < side)
      text << i << ' ' << i + 1 << '\n';
    if (i + side < giant)
      text << i << ' ' << i + side << '\n';
  }
  unsigned int next = giant;
  for (unsigned int k = 0; k < 400; ++k) {
    unsigned int size = 2 + k % 3;
    // Node j hangs from node (j - 1) / 2, as in a binary heap. For size 4 the edges are 0-1, 0-2
    // and 1-3, counted from next.
    for (unsigned int j = 1; j < size; ++j)
      text << next + (j - 1) / 2 << ' ' << next + j << '\n';
    next += size;
  }
  auto g = edgeList(text.str());
  std::vector<bool> inGiant;
  for (unsigned int i = 0; i < g.nodeCount(); ++i) {
    // The grid's text names node 45 before node 2, so a node's index need not be its id. The id is
    // read back from the name before it is used.
    unsigned long id = std::stoul(std::string(g.name(i)));
    inGiant.push_back(id < giant);
    community.push_back(id < giant ? 0 : 1 + double(id));
  }
  DrawOptions whole;
  // Asks for every node whatever the size limits say, because the checks below index d.discs by
  // node.
  whole.whole = true;
  Drawing d = drawGraph(g, split(community), whole);
  // The bounds start inverted, the minima at the far edges and the maxima at 0, so the first disc
  // of the giant component sets all four.
  double lx = d.width, hx = 0, ly = d.height, hy = 0;
  for (unsigned int i = 0; i < g.nodeCount(); ++i) {
    const Disc &disc = d.discs[i];
    EXPECT_GE(disc.r, 1.25) << "a disc too small to see";
    if (inGiant[i])
      lx = std::min(lx, disc.x), hx = std::max(hx, disc.x), ly = std::min(ly, disc.y),
      hy = std::max(hy, disc.y);
  }
  // The box around the giant's disc centres must cover a quarter of the picture, for example half
  // its width times half its height. Small components given too much room would squeeze it below
  // that.
  EXPECT_GE((hx - lx) * (hy - ly), 0.25 * d.width * d.height)
      << "the giant component spans " << hx - lx << " x " << hy - ly << " of " << d.width << " x "
      << d.height;
  // One scale: a small tree's edges are about as long as the giant's.
  auto length = [&](unsigned int a, unsigned int b) {
    return std::hypot(d.discs[a].x - d.discs[b].x, d.discs[a].y - d.discs[b].y);
  };
  std::vector<double> giantEdges, smallEdges;
  for (vmr::edge e : g.graph->edges()) {
    // No edge joins two components, so the source alone tells whether the edge belongs to the
    // giant or to a small tree.
    unsigned int a = g.indexOf(g.graph->source(e)), b = g.indexOf(g.graph->target(e));
    (inGiant[a] ? giantEdges : smallEdges).push_back(length(a, b));
  }
  // Takes its vector by value because nth_element reorders it. The vector must not be empty; for
  // an even count it gives the upper middle value, such as the third smallest of four.
  auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  // Medians keep a few stretched edges from deciding the ratio. The bounds let a tree's typical
  // edge be between about a third and three times as long as the giant's.
  double ratio = median(smallEdges) / median(giantEdges);
  EXPECT_GT(ratio, 0.33);
  EXPECT_LT(ratio, 3);
}

TEST(Drawing, CommunitiesOfAGeometricGraphAreToldApartFromTheirNeighbours) {
  // A random geometric graph of the power grid's size and degree, its
  // communities the cells of a 22 x 22 grid: about 480 communities.
  std::vector<std::pair<double, double>> at;
  std::uint64_t state = 7;
  auto next = [&] {
    // The product wraps modulo 2^64, which is well defined for unsigned numbers. Shifting by 11
    // leaves 53 bits, as many as a double holds exactly, so the quotient lies in [0, 1).
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return double(state >> 11) / double(1ULL << 53);
  };
  for (int i = 0; i < 4941; ++i)
    at.emplace_back(next(), next());
  std::ostringstream text;
  // Tests each pair of points once. A point expects about 4940 * pi * 0.0135^2, or 2.8,
  // neighbours. A point with none appears on no line and so is not in the graph.
  for (std::size_t i = 0; i < at.size(); ++i)
    for (std::size_t j = i + 1; j < at.size(); ++j)
      if (std::hypot(at[i].first - at[j].first, at[i].second - at[j].second) < 0.0135)
        text << i << ' ' << j << '\n';
  auto g = edgeList(text.str());
  std::vector<double> cell;
  for (unsigned int i = 0; i < g.nodeCount(); ++i) {
    // The name is the point's position in at. The node's index would not do, since points without
    // neighbours are left out of the graph.
    auto [x, y] = at[std::stoul(std::string(g.name(i)))];
    // Both coordinates are below 1, so each floor is at most 21 and column * 22 + row is unique to
    // the cell. The point (0.5, 0.25) falls in column 11, row 5, cell 247.
    cell.push_back(std::floor(x * 22) * 22 + std::floor(y * 22));
  }
  Communities communities = split(cell);
  std::vector<std::string> colours = communityColours(communityGraph(g, communities));
  unsigned int between = 0, apart = 0;
  for (vmr::edge e : g.graph->edges()) {
    unsigned int a = communities.of[g.indexOf(g.graph->source(e))];
    unsigned int b = communities.of[g.indexOf(g.graph->target(e))];
    // Edges inside a community have equal colours by definition and would blur the share, so the
    // count covers edges that cross a border.
    if (a != b) {
      ++between;
      apart += colours[a] != colours[b];
    }
  }
  // Without enough crossing edges the share below would say little, and with none it would hold
  // trivially.
  ASSERT_GT(between, 500u);
  EXPECT_GE(double(apart), 0.95 * between) << apart << " of " << between;
}

TEST(Drawing, NamesOfSmallGraphsAndALegendOfTheLargestCommunities) {
  auto karate = edgeList(karateText());
  std::vector<double> values(34);
  // Residues 0 to 9 occur three times and 10 and 11 twice, which makes 12 communities, more than
  // the legend shows, so it has to choose the larger ones.
  for (unsigned int k = 0; k < 34; ++k)
    values[k] = k % 12;
  Communities c = split(values);
  struct Case {
    NodeNames names;
    std::size_t labels;
  };
  for (Case k :
       {Case{NodeNames::Auto, 34}, Case{NodeNames::Never, 0}, Case{NodeNames::Always, 34}}) {
    DrawOptions options;
    options.names = k.names;
    Drawing d = drawGraph(karate, c, options);
    ASSERT_EQ(d.labels.size(), k.labels);
    for (std::size_t i = 0; i < d.labels.size(); ++i) {
      EXPECT_EQ(d.labels[i].text, std::string(karate.name(static_cast<unsigned int>(i))));
      EXPECT_GT(d.labels[i].x, d.discs[i].x); // beside its disc
      // Leaves room for two characters, each reckoned as 0.58 of the label size, so that a name
      // beside the rightmost disc is not cut off.
      EXPECT_LE(d.labels[i].x + 0.58 * Drawing::labelSize * 2, d.width);
    }
    // The ten largest communities, each with its colour, under the discs.
    ASSERT_EQ(d.legend.size(), std::size_t(legendEntries));
    std::vector<unsigned int> order = communitiesBySize(c.sizes());
    // y grows downwards in the picture, so the lowest point of the discs is the largest y + r.
    double lowest = 0;
    for (const Disc &disc : d.discs)
      lowest = std::max(lowest, disc.y + disc.r);
    for (std::size_t k = 0; k < d.legend.size(); ++k) {
      unsigned int community = order[k];
      // The index of the community's first node is also the index of its disc, whose fill the
      // legend entry must repeat.
      auto member = std::find(c.of.begin(), c.of.end(), community) - c.of.begin();
      EXPECT_EQ(d.legend[k].fill, d.discs[member].fill);
      EXPECT_EQ(d.legend[k].text, "community " + c.labels[community] + ": " +
                                      std::to_string(c.sizes()[community]) + " nodes");
      EXPECT_GT(d.legend[k].y, lowest);
      EXPECT_LE(d.legend[k].y, d.height);
    }
    std::string svg = drawingSvg(d);
    EXPECT_NE(svg.find("class=\"legend\""), std::string::npos);
  }

  // A graph too large to read its names draws them only on request.
  std::ostringstream ring;
  // One node more than the limit, the smallest graph whose names are left out by default; the
  // modulo closes the ring.
  for (unsigned int i = 0; i < maxLabelledNodes + 1; ++i)
    ring << i << ' ' << (i + 1) % (maxLabelledNodes + 1) << '\n';
  auto large = edgeList(ring.str());
  Communities one = split(std::vector<double>(large.nodeCount(), 0));
  EXPECT_TRUE(drawGraph(large, one, DrawOptions{}).labels.empty());
  DrawOptions always;
  always.names = NodeNames::Always;
  EXPECT_EQ(drawGraph(large, one, always).labels.size(), std::size_t(maxLabelledNodes + 1));
}

TEST(Drawing, OnlyLargeGraphsAreDrawnAsCommunityGraphsUnlessWhole) {
  struct Case {
    unsigned int nodes, edges;
    bool whole, expected;
  };
  // Both limits are inclusive: a graph exactly at them is still drawn whole. Going over either one
  // is enough for the community graph, and whole overrides both.
  for (Case c : {Case{maxWholeNodes, maxWholeEdges, false, false},
                 Case{maxWholeNodes + 1, 10, false, true}, Case{10, maxWholeEdges + 1, false, true},
                 Case{maxWholeNodes + 1, maxWholeEdges + 1, true, false}})
    EXPECT_EQ(drawsCommunityGraph(c.nodes, c.edges, c.whole), c.expected)
        << c.nodes << " " << c.edges << " " << c.whole;
}

TEST(Drawing, LargeGraphsAreDrawnAsTheirCommunityGraph) {
  // The sizes 400, 500 and so on up to 1300 add up to 8500 nodes, which the assertion below holds
  // against the limit.
  std::vector<unsigned int> sizes;
  for (unsigned int k = 0; k < 10; ++k)
    sizes.push_back(400 + 100 * k);
  std::vector<double> community;
  auto g = chainOfCycles(sizes, community);
  ASSERT_GT(g.nodeCount(), maxWholeNodes);
  // The note names the setting that draws every node in the face's words.
  DrawOptions options;
  // Answers with a marker for the one expected setting, so finding "WHOLE" in the note proves that
  // the text came through this callback.
  options.words = [](Setting s, std::string_view) {
    return s == Setting::WholeDrawing ? "WHOLE" : "?";
  };
  Drawing d = drawGraph(g, split(community), options);
  EXPECT_TRUE(d.communityGraph);
  EXPECT_NE(d.note.find("community graph"), std::string::npos) << d.note;
  EXPECT_NE(d.note.find("; WHOLE draws every node"), std::string::npos) << d.note;
  EXPECT_EQ(drawGraph(g, split(community), DrawOptions{}).note.find("draws every node"),
            std::string::npos);
  ASSERT_EQ(d.discs.size(), 10u);
  // The discs, largest community first; area proportional to size.
  for (unsigned int k = 0; k < 10; ++k) {
    // Disc k stands for community 9 - k. The last disc has 400 of the largest one's 1300 nodes, so
    // its squared radius must be 4/13 of the first one's.
    double share = double(sizes[9 - k]) / sizes[9];
    EXPECT_NEAR(d.discs[k].r * d.discs[k].r / (d.discs[0].r * d.discs[0].r), share, 1e-9);
    EXPECT_EQ(d.discs[k].fill, paletteColours()[k]);
  }
  // The links k - k+1 carry k + 1 edges: each line wider than the one before.
  ASSERT_EQ(d.strokes.size(), 9u);
  for (unsigned int k = 1; k < 9; ++k)
    EXPECT_GT(d.strokes[k].width, d.strokes[k - 1].width);
  // No two discs overlap: sfdp moved them apart at their sizes.
  for (unsigned int i = 0; i < 10; ++i)
    for (unsigned int j = i + 1; j < 10; ++j)
      EXPECT_GE(std::hypot(d.discs[i].x - d.discs[j].x, d.discs[i].y - d.discs[j].y),
                (d.discs[i].r + d.discs[j].r) * 0.98);
}

TEST(Drawing, ACommunityGraphCountsTheSmallComponentsInsteadOfDrawingThem) {
  // Ten communities in one component of 5500 nodes, 400 pairs and 200
  // triangles beside it, each its own community.
  std::vector<unsigned int> sizes(10, 550);
  std::vector<double> community;
  std::ostringstream extra;
  extra << chainOfCyclesText(sizes, community);
  for (unsigned int k = 0; k < 400; ++k)
    extra << "p" << k << "a p" << k << "b\n";
  for (unsigned int k = 0; k < 200; ++k)
    extra << "t" << k << "a t" << k << "b\nt" << k << "b t" << k << "c\nt" << k << "c t" << k
          << "a\n";
  auto g = edgeList(extra.str());
  std::vector<double> values;
  for (unsigned int i = 0; i < g.nodeCount(); ++i) {
    std::string name(g.name(i));
    // The digits between the first and the last letter number the component: "p12a" gives 112 and
    // "t12b" gives 1112. Pairs take 100 to 499, triangles 1100 to 1299 and the chain 0 to 9, so no
    // two components share a value.
    values.push_back(name[0] == 'p' || name[0] == 't'
                         ? 100 + std::stod(name.substr(1, name.size() - 2)) +
                               (name[0] == 't') * 1000
                         : community[std::stoul(name)]);
  }
  Drawing d = drawGraph(g, split(values), DrawOptions{});
  ASSERT_TRUE(d.communityGraph);
  EXPECT_EQ(d.discs.size(), 10u);
  // 400 pairs have 800 nodes and 200 triangles have 600, hence 1400 nodes in 600 components.
  EXPECT_NE(d.note.find("not drawn: 600 small components (1400 nodes: 400 of 2 nodes, 200 of 3 "
                        "nodes)"),
            std::string::npos)
      << d.note;
}

TEST(Drawing, ACommunityGraphShowsTheLargestCommunitiesOnly) {
  // Isolated nodes, each its own community but for one pair.
  unsigned int n = maxWholeNodes + 1;
  vmr::graphio::LoadedGraph g;
  std::vector<double> values;
  for (unsigned int i = 0; i < n; ++i) {
    // The nodes have no edges, so the graph is built directly instead of from an edge list. Name
    // and value are added in the same turn, which keeps both at index i.
    g.names.insert(std::to_string(i));
    g.createNodes();
    // Node 1 joins node 0, so there are n - 1 communities and community 0 is the one with two
    // nodes.
    values.push_back(i == 1 ? 0 : i);
  }
  Drawing d = drawGraph(g, split(values), DrawOptions{});
  EXPECT_TRUE(d.communityGraph);
  EXPECT_EQ(d.discs.size(), maxCommunityDiscs);
  EXPECT_NE(d.note.find("the " + std::to_string(maxCommunityDiscs) + " largest of " +
                        std::to_string(n - 1) + " communities"),
            std::string::npos)
      << d.note;
  // rfind with position 0 matches at the very start or not at all, so this tests a prefix. The one
  // community of two nodes must come first.
  EXPECT_EQ(d.discs[0].title.rfind("community 0: 2 nodes", 0), 0u) << d.discs[0].title;
}

TEST(DrawingWriters, SvgPngAndPdfShowTheSameDiscs) {
  auto g = edgeList("a b\nb c\nc a\nc d\nd e\ne f\nf d\n");
  Drawing d = drawGraph(g, split({0, 0, 0, 1, 1, 1}), DrawOptions{});

  std::string svg = drawingSvg(d);
  // The fill is the last attribute and must be six lower-case hex digits, the form that rgb()
  // reads back for the pixel test.
  std::regex circle("<circle cx=\"[0-9.]+\" cy=\"[0-9.]+\" r=\"[0-9.]+\" fill=\"#[0-9a-f]{6}\">");
  EXPECT_EQ(
      std::distance(std::sregex_iterator(svg.begin(), svg.end(), circle), std::sregex_iterator()),
      6);
  EXPECT_EQ(std::count(svg.begin(), svg.end(), '\n') > 12, true);

  vmr::graphio::StringSink png;
  writeDrawingPng(png, d);
  std::string bytes = png.text();
  ASSERT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // Cairo asks for the image in pieces, so the position has to survive from one call to the next.
  // The string is borrowed and must outlive the reading.
  struct Reader {
    const std::string *bytes;
    std::size_t at = 0;
  } reader{&bytes};
  // A C function pointer takes a lambda without captures, so the reader travels through the
  // closure argument.
  cairo_surface_t *image = cairo_image_surface_create_from_png_stream(
      [](void *closure, unsigned char *data, unsigned int length) {
        auto *r = static_cast<Reader *>(closure);
        // Checked before copying, so a truncated image ends in a read error instead of a read past
        // the end of the string.
        if (r->at + length > r->bytes->size())
          return CAIRO_STATUS_READ_ERROR;
        std::copy_n(r->bytes->data() + r->at, length, data);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  // On failure cairo returns a surface in an error state, not a null pointer, so the status is
  // checked before the pixels are used.
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(image), int(std::ceil(d.width)));
  const unsigned char *pixels = cairo_image_surface_get_data(image);
  int stride = cairo_image_surface_get_stride(image);
  for (const Disc &disc : d.discs) {
    // Looks at the pixel under the disc's centre: whole rows of stride bytes down, then 4 bytes
    // for each pixel across.
    const unsigned char *p = pixels + int(disc.y) * stride + 4 * int(disc.x);
    Rgb expected = rgb(disc.fill); // cairo's pixels are B, G, R, x in memory
    EXPECT_NEAR(p[2], expected.r, 2) << disc.title;
    EXPECT_NEAR(p[1], expected.g, 2) << disc.title;
    EXPECT_NEAR(p[0], expected.b, 2) << disc.title;
  }
  // The pixel pointer belongs to the surface, so this must come after the loop.
  cairo_surface_destroy(image);

  vmr::graphio::StringSink pdf;
  writeDrawingPdf(pdf, d);
  EXPECT_EQ(pdf.text().substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.text().find("%%EOF"), std::string::npos);
}

TEST(SizePlot, ClassesArePowersOfTwo) {
  // Class k holds the sizes from 2^k to 2^(k+1) - 1: {1, 1}, {2, 3}, {4} and {9, 15}.
  EXPECT_EQ(sizeClasses({1, 1, 2, 3, 4, 9, 15}), (std::vector<unsigned int>{2, 2, 1, 2}));
  EXPECT_EQ(sizeClasses({}), (std::vector<unsigned int>{}));
  std::string svg = sizePlotSvg({1, 1, 2, 3, 4, 9, 15});
  EXPECT_EQ(std::count(svg.begin(), svg.end(), '\n') > 4, true);
  // The literal is split because a hex escape takes every hex digit that follows it: "\x9315"
  // would be read as a single character.
  EXPECT_NE(svg.find("2 communities of 8\xE2\x80\x93"
                     "15 nodes"),
            std::string::npos);
}

TEST(Report, OnePageWithEverythingAndNothingFetched) {
  // The loop on g makes a community of one node that still has an internal edge.
  auto g = edgeList("a b\nb c\nc a\nc d\nd e\ne f\nf d\ng g\n");
  Communities c = split({0, 0, 0, 1, 1, 1, 5});
  Drawing d = drawGraph(g, c, DrawOptions{});
  // The angle brackets in the file name show whether the text is escaped on its way into the page.
  ReportText text{"g<1>.edges", "vemora draw 'g<1>.edges' -o r.html", {{"nodes", "7"}}};
  std::string page = reportHtml(text, d, c, communityGraph(g, c));
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(page.find("vemora draw 'g&lt;1&gt;.edges' -o r.html"), std::string::npos);
  EXPECT_NE(page.find(drawingSvg(d)), std::string::npos);
  EXPECT_NE(page.find("<th>nodes</th><td>7</td>"), std::string::npos);
  EXPECT_NE(page.find("Community sizes"), std::string::npos);
  // The largest communities with size, internal and external edges.
  EXPECT_NE(
      page.find("<td>0</td><td class=\"n\">3</td><td class=\"n\">3</td><td class=\"n\">1</td>"),
      std::string::npos);
  EXPECT_NE(
      page.find("<td>5</td><td class=\"n\">1</td><td class=\"n\">1</td><td class=\"n\">0</td>"),
      std::string::npos);
  // Each of these would make a browser load something else along with the page. The space before
  // src and href limits the match to attributes.
  for (const char *fetch : {" src=", " href=", "<link", "@import", "url("})
    EXPECT_EQ(page.find(fetch), std::string::npos) << fetch;
}
