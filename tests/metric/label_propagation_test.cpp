// The Label Propagation plug-in, run as a host runs it (loaded from the built
// module, created through the registry), against an independent model.
//
// The model below is the rule written out the slow, obvious way: the own
// label's count and every candidate's count each come from a fresh walk of
// the neighbour sequence (d + 2 walks per update), labels are kept as 64-bit
// integers, and the numbering is a plain recursive depth-first search. The
// plug-in must give the same numbers on every graph and seed, draw rand()
// exactly as often, write each node of `result` once and nothing else.
#include "tests/support/instrumented_graph.h"

#include "metric/plp/LabelChoice.h"

#include <vemora/BooleanProperty.h>
#include <vemora/DataSet.h>
#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>
#include <vemora/PluginLister.h>
#include <vemora/PluginLoader.h>
#include <vemora/PropertyAlgorithm.h>
#include <vemora/RandomSequence.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

using vmr::Graph;
using vmr::node;
using vmr_test::InjectedFault;
using vmr_test::InstrumentedGraph;
using vmr_test::ThrowingDoubleProperty;

namespace {

// ---- the model ------------------------------------------------------------

std::vector<node> drain(vmr::Iterator<node> *it) {
  std::unique_ptr<vmr::Iterator<node>> owned(it);
  std::vector<node> result;
  while (owned->hasNext())
    result.push_back(owned->next());
  return result;
}

struct ModelOutcome {
  std::map<unsigned int, long long> labels;
  std::map<unsigned int, double> numbers;
  unsigned int passes = 0;
};

class Model {
public:
  explicit Model(const Graph &g) : order(drain(g.getNodes())) {
    for (node n : order)
      neighbours[n.id] = drain(g.getInOutNodes(n));
  }

  // srand(seed), then the passes and the numbering.
  ModelOutcome run(unsigned int seed) {
    srand(seed);
    ModelOutcome out;
    for (node n : order)
      out.labels[n.id] = n.id;
    std::vector<node> vect = order;
    bool unstable = true;
    while (unstable) {
      unstable = false;
      ++out.passes;
      for (std::size_t k = 1; k < vect.size(); ++k)
        std::swap(vect[k], vect[static_cast<std::size_t>(rand()) % (k + 1)]);
      for (node v : vect) {
        long long crt = out.labels[v.id];
        unsigned int nbCrt = countCarrying(out.labels, v, crt);
        for (node u : neighbours[v.id]) {
          long long pot = out.labels[u.id];
          unsigned int nbPot = countCarrying(out.labels, v, pot);
          if (nbPot > nbCrt) {
            crt = pot;
            nbCrt = nbPot;
            unstable = true;
          }
        }
        out.labels[v.id] = crt;
      }
    }
    double number = 0;
    for (node v : vect) {
      if (out.numbers.count(v.id) == 0) {
        number_(out, v, out.labels[v.id], number);
        number += 1;
      }
    }
    return out;
  }

private:
  unsigned int countCarrying(const std::map<unsigned int, long long> &labels, node v,
                             long long label) {
    unsigned int nb = 0;
    for (node u : neighbours[v.id])
      if (labels.at(u.id) == label)
        ++nb;
    return nb;
  }

  void number_(ModelOutcome &out, node v, long long label, double number) {
    out.numbers[v.id] = number;
    for (node u : neighbours[v.id])
      if (out.labels[u.id] == label && out.numbers.count(u.id) == 0)
        number_(out, u, label, number);
  }

  std::vector<node> order;
  std::unordered_map<unsigned int, std::vector<node>> neighbours;
};

// ---- running the plug-in --------------------------------------------------

const std::string pluginName = "Label Propagation";

void loadPlugin() {
  static const bool loaded = [] {
    vmr::PluginLibraryReport report = vmr::PluginLoader::loadPluginLibrary(
        std::string(VEMORA_PLUGIN_BUILD_DIR) + "/libLabelPropagation.so");
    EXPECT_TRUE(report.loaded) << report.error;
    return report.loaded;
  }();
  ASSERT_TRUE(loaded);
}

// One algorithm object on g writing into result, as a host sets it up.
class PluginRun {
public:
  PluginRun(Graph *g, vmr::DoubleProperty *result) : context(g, &dataSet, nullptr) {
    dataSet.set("result", result);
    plugin.reset(vmr::PluginLister::getPluginObject(pluginName, &context));
    algorithm = dynamic_cast<vmr::Algorithm *>(plugin.get());
  }
  // The run with the host's seed; returns the next value rand() gives after
  // it, which tells whether the run drew as often as it should.
  int run(unsigned int seed) {
    vmr::setSeedOfRandomSequence(seed);
    EXPECT_TRUE(algorithm->run());
    return rand();
  }

private:
  vmr::DataSet dataSet;
  vmr::AlgorithmContext context;
  std::unique_ptr<vmr::Plugin> plugin;
  vmr::Algorithm *algorithm = nullptr;
};

// The value rand() gives after srand(seed) and draws draws.
int randAfter(unsigned int seed, unsigned long long draws) {
  srand(seed);
  for (unsigned long long i = 0; i < draws; ++i)
    rand();
  return rand();
}

// What a host can check without the model: numbers 0..k-1, each community
// connected through its own members, and no node outnumbered among its
// neighbours by another community (a stable label never is by another label).
void expectCommunityStructure(const Graph &g, const vmr::DoubleProperty &result) {
  std::map<double, std::vector<node>> members;
  for (node n : g.nodes())
    members[result.getNodeValue(n)].push_back(n);
  double expectedNumber = 0;
  for (const auto &[number, nodes] : members) {
    ASSERT_EQ(number, expectedNumber) << "numbers are not 0..k-1";
    expectedNumber += 1;
    std::set<unsigned int> reached = {nodes.front().id};
    std::vector<node> todo = {nodes.front()};
    while (!todo.empty()) {
      node v = todo.back();
      todo.pop_back();
      for (node u : drain(g.getInOutNodes(v)))
        if (result.getNodeValue(u) == number && reached.insert(u.id).second)
          todo.push_back(u);
    }
    ASSERT_EQ(reached.size(), nodes.size()) << "community " << number << " is not connected";
  }
  for (node v : g.nodes()) {
    std::map<double, unsigned int> around;
    for (node u : drain(g.getInOutNodes(v)))
      ++around[result.getNodeValue(u)];
    unsigned int own = around[result.getNodeValue(v)];
    for (const auto &[number, nb] : around)
      ASSERT_LE(nb, own) << "node " << v.id << " is outnumbered by community " << number;
  }
}

// ---- random graphs --------------------------------------------------------

enum class Shape { Whole, Subgraph, ScatteredSubgraph, Planted };

struct GraphKind {
  const char *name;
  Shape shape;
  unsigned int nodes;
  unsigned int edges;
  double selfLoops;  // share of edges that are loops
  double multiEdges; // share of edges repeating an earlier edge's ends
};

// gtest names the parameter in failure messages.
void PrintTo(const GraphKind &kind, std::ostream *os) {
  *os << kind.name;
}

struct TestGraph {
  std::unique_ptr<Graph> root;
  Graph *g = nullptr; // what the plug-in runs on
};

TestGraph makeGraph(const GraphKind &kind, unsigned int seed) {
  std::mt19937 random(seed);
  auto chance = [&random](double p) { return std::uniform_real_distribution<>(0, 1)(random) < p; };
  TestGraph t;
  t.root.reset(vmr::newGraph());
  Graph *root = t.root.get();
  const unsigned int rootNodes = kind.shape == Shape::ScatteredSubgraph ? 30000 : kind.nodes;
  std::vector<node> all = root->addNodes(rootNodes);
  std::vector<node> chosen = all;
  t.g = root;
  if (kind.shape == Shape::Subgraph || kind.shape == Shape::ScatteredSubgraph) {
    std::shuffle(chosen.begin(), chosen.end(), random);
    chosen.resize(kind.shape == Shape::Subgraph ? kind.nodes / 2 : kind.nodes);
    t.g = root->addSubGraph();
    for (node n : chosen)
      t.g->addNode(n);
  }
  auto pick = [&](const std::vector<node> &from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };
  std::vector<std::pair<node, node>> made;
  auto add = [&](Graph *target, node a, node b) {
    made.emplace_back(a, b);
    vmr::edge e = root->addEdge(a, b);
    if (target != root)
      target->addEdge(e);
  };
  if (kind.shape == Shape::Planted) {
    // Four groups, dense inside, sparse between: several passes, real fights.
    const unsigned int group = kind.nodes / 4;
    for (unsigned int i = 0; i < kind.nodes; ++i)
      for (unsigned int j = i; j < kind.nodes; ++j)
        if (chance(i / group == j / group ? (i == j ? kind.selfLoops : 0.3) : 0.02))
          add(root, all[i], all[j]);
    return t;
  }
  for (unsigned int i = 0; i < kind.edges; ++i) {
    if (!made.empty() && chance(kind.multiEdges)) {
      auto [a, b] = made[std::uniform_int_distribution<std::size_t>(0, made.size() - 1)(random)];
      add(t.g, chance(0.5) ? a : b, chance(0.5) ? b : a);
    } else if (chance(kind.selfLoops)) {
      node a = pick(chosen);
      add(t.g, a, a);
    } else {
      add(t.g, pick(chosen), pick(chosen));
    }
  }
  // Edges of the root outside the subgraph: the plug-in must not see them.
  if (t.g != root)
    for (unsigned int i = 0; i < kind.edges / 2; ++i)
      add(root, pick(all), pick(all));
  return t;
}

const GraphKind kinds[] = {
    {"Sparse", Shape::Whole, 40, 50, 0.05, 0.1},
    {"DenseMultigraph", Shape::Whole, 15, 90, 0.05, 0.3},
    {"SelfLoops", Shape::Whole, 25, 45, 0.35, 0.1},
    {"MostlyIsolated", Shape::Whole, 40, 12, 0.1, 0.2},
    {"Subgraph", Shape::Subgraph, 60, 70, 0.05, 0.1},
    {"ScatteredSubgraph", Shape::ScatteredSubgraph, 40, 60, 0.05, 0.1},
    {"PlantedGroups", Shape::Planted, 48, 0, 0.2, 0.0},
};

// A node id offset that puts every shown id above 2^31 (and, for the larger
// one, right below the invalid id) while the graph's id bound still fits.
unsigned int highOffset(const Graph &g, bool nearTheTop) {
  return nearTheTop ? UINT_MAX - g.nodeIdBound() : (1u << 31) + 12345u;
}

class LabelPropagationModelTest : public ::testing::TestWithParam<GraphKind> {
protected:
  void SetUp() override { loadPlugin(); }
};

} // namespace

// ---- the counting rule on its own -----------------------------------------

namespace {

unsigned int literalChoice(unsigned int own, const std::vector<unsigned int> &labels) {
  auto carrying = [&labels](unsigned int label) {
    return std::count(labels.begin(), labels.end(), label);
  };
  unsigned int crt = own;
  auto nbCrt = carrying(own);
  for (unsigned int pot : labels) {
    auto nbPot = carrying(pot);
    if (nbPot > nbCrt) {
      crt = pot;
      nbCrt = nbPot;
    }
  }
  return crt;
}

} // namespace

TEST(LabelChoiceTest, TiesAndMultiplicities) {
  struct Case {
    unsigned int own;
    std::vector<unsigned int> labels;
    unsigned int expected;
  };
  const std::vector<Case> cases = {
      {101, {}, 101},                   // nothing around: keep
      {101, {101, 102}, 101},           // own carried once, another once: keep
      {101, {102, 101}, 101},           //   whatever the order
      {103, {105, 107}, 105},           // two singles, own absent: the earliest
      {103, {109, 109, 104}, 109},      // the more frequent ...
      {103, {104, 109, 109}, 109},      //   ... wherever it stands
      {103, {106, 106, 108}, 106},      // one neighbour twice (a double edge)
      {103, {108, 106, 106}, 106},      //   against another once
      {103, {106, 108, 106}, 106},      //
      {101, {102, 102, 101, 101}, 101}, // tie with the own label: keep
      {100, {102, 101, 101, 102, 103, 103, 103}, 103},
      {110, {105, 110, 104, 104}, 104},   // strictly more than the own label
      {107, {3, 3, 200, 107, 200, 3}, 3}, // labels far apart
      // Beyond the small neighbourhoods, through the tally.
      {1, {5, 6, 6, 5, 7, 7, 8, 9, 4294967294u, 4294967294u}, 5},
      {7, {5, 6, 6, 5, 7, 7, 8, 9, 1, 2}, 7},
      {3, {9, 9, 9, 2, 2, 2, 2, 0, 0, 0, 0, 9}, 9},
      {3, {9, 2, 2, 2, 2, 0, 0, 0, 0, 9, 9}, 2},
  };
  plp::LabelTally<unsigned int> tally;
  for (const Case &c : cases) {
    EXPECT_EQ(lpa::chooseLabel(c.own, c.labels, tally), c.expected)
        << "own " << c.own << ", " << ::testing::PrintToString(c.labels);
    EXPECT_EQ(literalChoice(c.own, c.labels), c.expected);
    EXPECT_TRUE(tally.isEmpty()) << "tally not cleared";
  }
}

TEST(LabelChoiceTest, AgreesWithTheLiteralRuleOnRandomSequences) {
  std::mt19937 random(2024);
  plp::LabelTally<unsigned int> tally;
  for (int round = 0; round < 5000; ++round) {
    const unsigned int alphabet = 1 + round % 7;
    std::uniform_int_distribution<unsigned int> label(100, 100 + alphabet);
    std::vector<unsigned int> labels(std::uniform_int_distribution<>(0, 40)(random));
    for (unsigned int &l : labels)
      l = label(random);
    const unsigned int own = label(random);
    ASSERT_EQ(lpa::chooseLabel(own, labels, tally), literalChoice(own, labels))
        << "own " << own << ", " << ::testing::PrintToString(labels);
    ASSERT_TRUE(tally.isEmpty());
  }
}

// ---- the plug-in against the model ----------------------------------------

TEST_P(LabelPropagationModelTest, SameNumbersAndDrawsAsTheModel) {
  const GraphKind &kind = GetParam();
  bool sawLoop = false, sawMultiEdge = false;
  for (unsigned int seed = 1; seed <= 30; ++seed) {
    TestGraph t = makeGraph(kind, seed);
    Graph *g = t.g;
    Model model(*g);
    ModelOutcome expected = model.run(seed);
    const int expectedNextRand = rand();

    ThrowingDoubleProperty result(t.root.get());
    const double untouched = -7.5;
    for (node n : t.root->nodes())
      result.setNodeValue(n, untouched);
    for (vmr::edge e : t.root->edges())
      result.vmr::DoubleProperty::setEdgeValue(e, 0.25 * e.id);
    result.nodeWrites.clear();

    PluginRun plugin(g, &result);
    EXPECT_EQ(plugin.run(seed), expectedNextRand) << "seed " << seed << ": other rand() draws";
    for (node n : t.root->nodes()) {
      if (g->contains(n)) {
        ASSERT_EQ(result.getNodeValue(n), expected.numbers.at(n.id))
            << "seed " << seed << ", node " << n.id;
        ASSERT_EQ(result.nodeWrites[n.id], 1u) << "node " << n.id;
      } else {
        ASSERT_EQ(result.getNodeValue(n), untouched) << "outside node " << n.id;
        ASSERT_EQ(result.nodeWrites.count(n.id), 0u);
      }
    }
    EXPECT_EQ(result.edgeWrites, 0u);
    for (vmr::edge e : t.root->edges())
      ASSERT_EQ(result.getEdgeValue(e), 0.25 * e.id);
    EXPECT_EQ(result.getNodeDefaultValue(), 0.0);
    expectCommunityStructure(*g, result);

    std::set<std::pair<unsigned int, unsigned int>> ends;
    for (vmr::edge e : g->edges()) {
      unsigned int a = g->source(e).id, b = g->target(e).id;
      sawLoop |= a == b;
      sawMultiEdge |= !ends.insert({std::min(a, b), std::max(a, b)}).second;
    }

    // The same graph shown with ids of 2^31 and above is numbered the same.
    for (bool nearTheTop : {false, true}) {
      InstrumentedGraph shifted(g, highOffset(*t.root, nearTheTop));
      vmr::DoubleProperty shiftedResult(&shifted);
      PluginRun shiftedPlugin(&shifted, &shiftedResult);
      EXPECT_EQ(shiftedPlugin.run(seed), expectedNextRand);
      for (node n : g->nodes())
        ASSERT_EQ(shiftedResult.getNodeValue(shifted.toShown(n)), expected.numbers.at(n.id))
            << "shifted ids, seed " << seed << ", node " << n.id;
    }
  }
  if (kind.selfLoops > 0) {
    EXPECT_TRUE(sawLoop) << "the graphs of this kind have no self-loop";
  }
  if (kind.multiEdges > 0) {
    EXPECT_TRUE(sawMultiEdge) << "the graphs of this kind have no multiple edge";
  }
}

INSTANTIATE_TEST_SUITE_P(RandomGraphs, LabelPropagationModelTest, ::testing::ValuesIn(kinds),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- edge cases -----------------------------------------------------------

namespace {
class LabelPropagationTest : public ::testing::Test {
protected:
  void SetUp() override { loadPlugin(); }
  std::unique_ptr<Graph> graph{vmr::newGraph()};
};
} // namespace

TEST_F(LabelPropagationTest, EmptyGraphWritesNothingAndDrawsNothing) {
  ThrowingDoubleProperty result(graph.get());
  PluginRun plugin(graph.get(), &result);
  EXPECT_EQ(plugin.run(11), randAfter(11, 0));
  EXPECT_TRUE(result.nodeWrites.empty());
}

TEST_F(LabelPropagationTest, IsolatedNodesEachGetTheirOwnNumberInTheShuffledOrder) {
  std::vector<node> nodes = graph->addNodes(7);
  vmr::DoubleProperty result(graph.get());
  PluginRun plugin(graph.get(), &result);
  // One pass: one draw per position from the second to the last.
  EXPECT_EQ(plugin.run(5), randAfter(5, 6));
  // The shuffle done by hand: numbers follow the shuffled order.
  srand(5);
  std::vector<node> order = nodes;
  for (std::size_t k = 1; k < order.size(); ++k)
    std::swap(order[k], order[static_cast<std::size_t>(rand()) % (k + 1)]);
  for (std::size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(result.getNodeValue(order[i]), double(i));
}

TEST_F(LabelPropagationTest, TwoJoinedNodesFormOneCommunityAfterTwoPasses) {
  node a = graph->addNode(), b = graph->addNode();
  graph->addEdge(a, b);
  vmr::DoubleProperty result(graph.get());
  PluginRun plugin(graph.get(), &result);
  for (unsigned int seed : {1u, 2u, 3u, 4u}) {
    EXPECT_EQ(plugin.run(seed), randAfter(seed, 2));
    EXPECT_EQ(result.getNodeValue(a), 0.0);
    EXPECT_EQ(result.getNodeValue(b), 0.0);
  }
}

TEST_F(LabelPropagationTest, ASelfLoopHoldsItsNodesLabel) {
  // The hub counts itself twice through its loop, more than any leaf, so it
  // never moves and every leaf joins it; without the loop (the model's other
  // graphs) the hub may follow a leaf.
  node hub = graph->addNode();
  graph->addEdge(hub, hub);
  for (int i = 0; i < 5; ++i)
    graph->addEdge(hub, graph->addNode());
  node alone = graph->addNode();
  graph->addEdge(alone, alone);
  vmr::DoubleProperty result(graph.get());
  PluginRun plugin(graph.get(), &result);
  for (unsigned int seed = 1; seed <= 20; ++seed) {
    plugin.run(seed);
    for (node n : graph->nodes()) {
      if (n != alone) {
        ASSERT_EQ(result.getNodeValue(n), result.getNodeValue(hub));
      }
    }
    EXPECT_NE(result.getNodeValue(alone), result.getNodeValue(hub));
  }
}

TEST_F(LabelPropagationTest, OneLabelInTwoSeparateGroupsGetsTwoNumbers) {
  // Asynchronous updates can leave one label on two groups that no longer
  // touch through it; find such runs with the model and check the plug-in
  // splits them as the model does.
  const GraphKind kind = {"Planted", Shape::Planted, 48, 0, 0.0, 0.0};
  unsigned int found = 0;
  for (unsigned int seed = 1; seed <= 400 && found < 5; ++seed) {
    TestGraph t = makeGraph(kind, seed);
    ModelOutcome expected = Model(*t.g).run(seed);
    std::map<long long, std::set<double>> numbersOfLabel;
    for (const auto &[id, label] : expected.labels)
      numbersOfLabel[label].insert(expected.numbers[id]);
    bool split = std::any_of(numbersOfLabel.begin(), numbersOfLabel.end(),
                             [](const auto &entry) { return entry.second.size() > 1; });
    if (!split)
      continue;
    ++found;
    vmr::DoubleProperty result(t.g);
    PluginRun plugin(t.g, &result);
    plugin.run(seed);
    for (node n : t.g->nodes())
      ASSERT_EQ(result.getNodeValue(n), expected.numbers[n.id]) << "seed " << seed;
    expectCommunityStructure(*t.g, result);
  }
  EXPECT_GT(found, 0u) << "no run left one label on two groups";
}

TEST_F(LabelPropagationTest, ALongPathIsNumberedWithoutRecursion) {
  const unsigned int length = 500000;
  std::vector<node> path = graph->addNodes(length);
  for (unsigned int i = 0; i + 1 < length; ++i)
    graph->addEdge(path[i], path[i + 1]);
  ThrowingDoubleProperty result(graph.get());
  PluginRun plugin(graph.get(), &result);
  plugin.run(3);
  expectCommunityStructure(*graph, result);
  EXPECT_EQ(result.nodeWrites.size(), length);
}

TEST_F(LabelPropagationTest, AHalfMillionNodeCommunityIsWalkedDepthFirstOnTheHeap) {
  // A path whose nodes all hang on one hub by triple edges: every node takes
  // the hub's label, and the numbering's walk follows the path first, so it
  // goes half a million nodes deep.
  const unsigned int length = 500000;
  std::vector<node> path = graph->addNodes(length);
  node hub = graph->addNode();
  for (unsigned int i = 0; i + 1 < length; ++i)
    graph->addEdge(path[i], path[i + 1]);
  for (node n : path)
    for (int k = 0; k < 3; ++k)
      graph->addEdge(hub, n);
  ThrowingDoubleProperty result(graph.get());
  PluginRun plugin(graph.get(), &result);
  plugin.run(8);
  for (node n : graph->nodes())
    ASSERT_EQ(result.getNodeValue(n), 0.0) << "node " << n.id;
  EXPECT_EQ(result.nodeWrites.size(), length + 1);
}

// The numbering's walk called from a node already marked, as a host may call
// the public operation: the start is marked and numbered again without any
// test, and the walk goes on through unmarked neighbours of the same label
// only. The operation is reached by its symbol in the module (a plain
// function taking the object first, under the Itanium C++ ABI).
TEST_F(LabelPropagationTest, WalkFromAMarkedStartRenumbersItAndSkipsMarkedNeighbours) {
  // e - a - b - c - f, and b - d. Labels: d 3, every other node 7. Marked
  // beforehand: a (the start) and c.
  std::vector<node> n = graph->addNodes(6);
  const node a = n[0], b = n[1], c = n[2], d = n[3], e = n[4], f = n[5];
  graph->addEdge(e, a);
  graph->addEdge(a, b);
  graph->addEdge(b, c);
  graph->addEdge(c, f);
  graph->addEdge(b, d);
  vmr::DoubleProperty labels(graph.get());
  labels.setAllNodeValue(7);
  labels.setNodeValue(d, 3);
  vmr::BooleanProperty visited(graph.get());
  visited.setAllNodeValue(false);
  visited.setNodeValue(a, true);
  visited.setNodeValue(c, true);

  ThrowingDoubleProperty result(graph.get());
  result.setAllNodeValue(-1);
  vmr::DataSet dataSet;
  dataSet.set("result", static_cast<vmr::DoubleProperty *>(&result));
  vmr::AlgorithmContext context(graph.get(), &dataSet, nullptr);
  std::unique_ptr<vmr::Plugin> plugin(vmr::PluginLister::getPluginObject(pluginName, &context));
  ASSERT_NE(plugin, nullptr);
  void *module = dlopen((std::string(VEMORA_PLUGIN_BUILD_DIR) + "/libLabelPropagation.so").c_str(),
                        RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(module, nullptr);
  typedef void (*Walk)(void *, const node &, double, double, const vmr::DoubleProperty &,
                       vmr::BooleanProperty &);
  Walk walk = reinterpret_cast<Walk>(
      dlsym(module, "_ZN26LabelPropagationClustering16dfsWithinClusterERKN3vmr4nodeEddRKNS0_"
                    "14DoublePropertyERNS0_15BooleanPropertyE"));
  dlclose(module); // drops only the reference RTLD_NOLOAD took
  ASSERT_NE(walk, nullptr);

  walk(dynamic_cast<void *>(plugin.get()), a, 7, 5, labels, visited);
  EXPECT_EQ(result.nodeWrites,
            (std::map<unsigned int, unsigned int>{{a.id, 1}, {b.id, 1}, {e.id, 1}}));
  for (node numbered : {a, b, e}) {
    EXPECT_EQ(result.getNodeValue(numbered), 5.0) << numbered.id;
    EXPECT_TRUE(visited.getNodeValue(numbered)) << numbered.id;
  }
  // c was marked: neither it nor f behind it is reached; d has another label.
  for (node untouched : {c, d, f})
    EXPECT_EQ(result.getNodeValue(untouched), -1.0) << untouched.id;
  EXPECT_TRUE(visited.getNodeValue(c));
  EXPECT_FALSE(visited.getNodeValue(d));
  EXPECT_FALSE(visited.getNodeValue(f));
}

// ---- exceptions from the host ---------------------------------------------

TEST_F(LabelPropagationTest, AHostFailureAnywhereReleasesEverythingAndARerunWorks) {
  std::mt19937 random(77);
  std::vector<node> nodes = graph->addNodes(16);
  for (int i = 0; i < 26; ++i)
    graph->addEdge(nodes[random() % 15], nodes[random() % 15]); // the last one isolated
  graph->addEdge(nodes[3], nodes[3]);
  graph->addEdge(nodes[4], nodes[5]);
  graph->addEdge(nodes[5], nodes[4]);

  InstrumentedGraph host(graph.get());
  ThrowingDoubleProperty result(&host, &host);
  PluginRun plugin(&host, &result);
  const unsigned int listeners = host.countListeners();
  const double unwritten = -1;

  plugin.run(21);
  std::map<unsigned int, double> reference;
  for (node n : nodes)
    reference[n.id] = result.getNodeValue(n);
  const unsigned long long hostCalls = host.calls();
  ASSERT_GT(hostCalls, 100u);

  unsigned long long k = 1;
  for (;; ++k) {
    result.setAllNodeValue(unwritten);
    result.nodeWrites.clear();
    host.resetCalls();
    host.failAt(k);
    bool completed = false;
    try {
      plugin.run(21);
      completed = true;
    } catch (const InjectedFault &) {
    }
    host.neverFail();
    if (completed)
      break;
    ASSERT_EQ(host.liveIterators(), 0) << "iterators left after a failure at call " << k;
    ASSERT_EQ(host.countListeners(), listeners) << "failure at call " << k;
    // What was written before the failure is final.
    for (node n : nodes) {
      double v = result.getNodeValue(n);
      ASSERT_TRUE(v == unwritten || v == reference[n.id]) << "failure at call " << k;
    }
    plugin.run(21);
    for (node n : nodes)
      ASSERT_EQ(result.getNodeValue(n), reference[n.id]) << "rerun after failure at call " << k;
    ASSERT_EQ(host.liveIterators(), 0);
  }
  // Every call of the run was reached: the first run not interrupted is the
  // one allowed all of them.
  EXPECT_EQ(k, hostCalls + 1);
}
