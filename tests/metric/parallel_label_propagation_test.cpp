// The "Parallel Label Propagation" plug-in, run as a host runs it (loaded
// from its module, created through the registry), against a sequential
// reference of the same rules, and its steps driven directly.
//
// The reference below is the rule written out plainly on the host graph:
// neighbour lists drained from the host's iterators, the greedy colouring
// done in priority order one node at a time, classes and nodes updated one
// after another, sums in a std::map, the end tested on every node after every
// pass, communities found by a breadth-first walk from each unnumbered node in
// node order. It shares only the draw function (CounterHash.h) with the
// plug-in. The plug-in must give its numbers exactly, for every thread count.
#include "tests/support/instrumented_graph.h"
#include "tests/support/plp_reference.h"

#include "metric/plp/AdjacencySnapshot.h"
#include "metric/plp/CounterHash.h"
#include "metric/plp/LabelGroupNumbering.h"
#include "metric/plp/ParallelColouring.h"
#include "metric/plp/SemiSynchronousPropagation.h"

#include <vemora/DataSet.h>
#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>
#include <vemora/PluginLister.h>
#include <vemora/PluginLoader.h>
#include <vemora/PluginProgress.h>
#include <vemora/PropertyAlgorithm.h>
#include <vemora/RandomSequence.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

using plptest::Reference;
using plptest::ReferenceOutcome;
using vmr::edge;
using vmr::Graph;
using vmr::node;

namespace {

const std::string pluginName = "Parallel Label Propagation";
const std::string modulePath =
    std::string(VEMORA_PLUGIN_BUILD_DIR) + "/libParallelLabelPropagation.so";

// ---- running the plug-in ----------------------------------------------------

void loadPlugin() {
  static const bool loaded = [] {
    vmr::PluginLibraryReport report = vmr::PluginLoader::loadPluginLibrary(modulePath);
    EXPECT_TRUE(report.loaded) << report.error;
    return report.loaded;
  }();
  ASSERT_TRUE(loaded);
}

// One algorithm object on g writing into result, as a host sets it up, with
// the parameters set by the test through dataSet.
class PluginRun {
public:
  PluginRun(Graph *g, vmr::DoubleProperty *result) : context(g, &dataSet, &progress) {
    dataSet.set("result", result);
    plugin.reset(vmr::PluginLister::getPluginObject(pluginName, &context));
    algorithm = dynamic_cast<vmr::Algorithm *>(plugin.get());
  }
  bool run(unsigned int seed) {
    vmr::setSeedOfRandomSequence(seed);
    return algorithm->run();
  }

  vmr::DataSet dataSet;
  vmr::SimplePluginProgress progress;
  vmr::AlgorithmContext context;
  std::unique_ptr<vmr::Plugin> plugin;
  vmr::Algorithm *algorithm = nullptr;
};

std::vector<unsigned int> runPlugin(Graph *g, unsigned int seed, unsigned int threads,
                                    vmr::DoubleProperty *weight = nullptr) {
  vmr::DoubleProperty result(g);
  PluginRun plugin(g, &result);
  plugin.dataSet.set("threads", threads);
  if (weight != nullptr)
    plugin.dataSet.set("weight", weight);
  std::string why;
  EXPECT_TRUE(plugin.algorithm->check(why)) << why;
  EXPECT_TRUE(plugin.run(seed)) << plugin.progress.getError();
  std::vector<unsigned int> numbers;
  for (node n : g->nodes())
    numbers.push_back(static_cast<unsigned int>(result.getNodeValue(n)));
  return numbers;
}

// ---- graphs -------------------------------------------------------------------

struct TestGraph {
  std::unique_ptr<Graph> root;
  Graph *g = nullptr; // what the measure runs on
  std::unique_ptr<vmr::DoubleProperty> weight;
};

typedef TestGraph (*Builder)(unsigned int seed);

void join(Graph *g, unsigned int a, unsigned int b) {
  g->addEdge(node(a), node(b));
}

TestGraph fresh(unsigned int nodes) {
  TestGraph t;
  t.root.reset(vmr::newGraph());
  t.root->addNodes(nodes);
  t.g = t.root.get();
  return t;
}

TestGraph randomGraph(unsigned int seed) {
  std::mt19937 random(seed);
  TestGraph t = fresh(300);
  for (int i = 0; i < 900; ++i)
    join(t.g, random() % 300, random() % 300);
  return t;
}

// 8 blocks of 25, dense inside, sparse between.
TestGraph planted(unsigned int seed) {
  std::mt19937 random(seed);
  std::bernoulli_distribution inside(0.3), between(0.01);
  TestGraph t = fresh(200);
  for (unsigned int a = 0; a < 200; ++a)
    for (unsigned int b = a + 1; b < 200; ++b)
      if (a / 25 == b / 25 ? inside(random) : between(random))
        join(t.g, a, b);
  return t;
}

TestGraph completeBipartite(unsigned int) {
  TestGraph t = fresh(12);
  for (unsigned int a = 0; a < 5; ++a)
    for (unsigned int b = 5; b < 12; ++b)
      join(t.g, a, b);
  return t;
}

// Every node sees every label once: a tie everywhere at the start.
TestGraph complete(unsigned int) {
  TestGraph t = fresh(9);
  for (unsigned int a = 0; a < 9; ++a)
    for (unsigned int b = a + 1; b < 9; ++b)
      join(t.g, a, b);
  return t;
}

TestGraph cycle(unsigned int) {
  TestGraph t = fresh(40);
  for (unsigned int a = 0; a < 40; ++a)
    join(t.g, a, (a + 1) % 40);
  return t;
}

TestGraph star(unsigned int) {
  TestGraph t = fresh(501);
  for (unsigned int leaf = 1; leaf <= 500; ++leaf)
    join(t.g, 0, leaf);
  return t;
}

TestGraph path(unsigned int) {
  TestGraph t = fresh(1000);
  for (unsigned int a = 0; a + 1 < 1000; ++a)
    join(t.g, a, a + 1);
  return t;
}

// Loops on every third node, every edge of a ring doubled or tripled, and
// some isolated nodes.
TestGraph loopsAndMultiEdges(unsigned int seed) {
  std::mt19937 random(seed);
  TestGraph t = fresh(60);
  for (unsigned int a = 0; a < 50; ++a) {
    for (unsigned int k = 0; k < 2 + random() % 2; ++k)
      join(t.g, a, (a + 1) % 50);
    if (a % 3 == 0)
      join(t.g, a, a);
  }
  for (int i = 0; i < 20; ++i)
    join(t.g, random() % 50, random() % 50);
  return t;
}

// A subgraph of every other node of a random graph: ids are not positions.
TestGraph subgraph(unsigned int seed) {
  TestGraph t = randomGraph(seed);
  Graph *sub = t.root->addSubGraph();
  for (unsigned int i = 0; i < 300; i += 2)
    sub->addNode(node(i));
  for (edge e : t.root->edges())
    if (sub->contains(t.root->source(e)) && sub->contains(t.root->target(e)))
      sub->addEdge(e);
  t.g = sub;
  return t;
}

// A root graph that lost nodes: ids are scattered.
TestGraph afterDeletions(unsigned int seed) {
  TestGraph t = randomGraph(seed);
  for (unsigned int i = 0; i < 300; i += 3)
    t.g->delNode(node(i));
  return t;
}

// Random weights on a planted graph, a tenth of them 0.
TestGraph weighted(unsigned int seed) {
  TestGraph t = planted(seed);
  std::mt19937 random(seed + 1);
  t.weight.reset(new vmr::DoubleProperty(t.g));
  for (edge e : t.g->edges())
    t.weight->setEdgeValue(e, random() % 10 == 0 ? 0.0 : 0.25 * double(1 + random() % 12));
  return t;
}

// Integer weights on a graph with loops and repeated edges.
TestGraph weightedMultiEdges(unsigned int seed) {
  TestGraph t = loopsAndMultiEdges(seed);
  std::mt19937 random(seed + 2);
  t.weight.reset(new vmr::DoubleProperty(t.g));
  for (edge e : t.g->edges())
    t.weight->setEdgeValue(e, double(random() % 4));
  return t;
}

struct Kind {
  const char *name;
  Builder build;
};
void PrintTo(const Kind &kind, std::ostream *os) {
  *os << kind.name;
}

const Kind kinds[] = {
    {"Random", randomGraph},
    {"Planted", planted},
    {"CompleteBipartite", completeBipartite},
    {"Complete", complete},
    {"Cycle", cycle},
    {"Star", star},
    {"Path", path},
    {"LoopsAndMultiEdges", loopsAndMultiEdges},
    {"Subgraph", subgraph},
    {"AfterDeletions", afterDeletions},
    {"Weighted", weighted},
    {"WeightedMultiEdges", weightedMultiEdges},
};

class ParallelLabelPropagationKinds : public testing::TestWithParam<Kind> {
protected:
  void SetUp() override { loadPlugin(); }
};

// ---- the plug-in against the reference -------------------------------------------

TEST_P(ParallelLabelPropagationKinds, EveryThreadCountGivesTheReferenceNumbers) {
  for (unsigned int seed : {1u, 2u, 3u}) {
    TestGraph t = GetParam().build(seed);
    const Reference reference(*t.g, t.weight.get());
    const ReferenceOutcome expected =
        reference.run(Reference::seedFor(seed), plp::passesBeforeKeepingOwnLabel);
    // The plug-in gives a graph this small one thread whatever it is asked
    // for; its steps are driven with each count directly.
    ASSERT_EQ(runPlugin(t.g, seed, 8, t.weight.get()), expected.numbers) << "seed " << seed;
    const std::uint64_t runSeed = Reference::seedFor(seed);
    for (int threads : {1, 2, 3, 8, 32}) {
      const plp::AdjacencySnapshot snapshot(*t.g, t.weight.get(), threads);
      const plp::ColourClasses classes = plp::colourClasses(snapshot, runSeed, threads);
      const plp::PropagationOutcome outcome = plp::propagate(snapshot, classes, runSeed, threads);
      ASSERT_EQ(plp::numberLabelGroups(snapshot, outcome.labels, threads), expected.numbers)
          << "seed " << seed << ", " << threads << " threads";
    }
  }
}

// A graph large enough for the plug-in to use several threads (one per
// 32768 neighbour entries): 1, 2, 3 and 8 give the reference numbers.
TEST(ParallelLabelPropagationLarge, EveryThreadCountGivesTheReferenceNumbers) {
  loadPlugin();
  std::mt19937 random(21);
  TestGraph t = fresh(20000);
  for (int i = 0; i < 150000; ++i) {
    const unsigned int a = random() % 20000;
    join(t.g, a, random() % 3 == 0 ? random() % 20000 : (a / 50) * 50 + random() % 50);
  }
  const Reference reference(*t.g, nullptr);
  const ReferenceOutcome expected =
      reference.run(Reference::seedFor(3), plp::passesBeforeKeepingOwnLabel);
  for (unsigned int threads : {1u, 2u, 3u, 8u})
    ASSERT_EQ(runPlugin(t.g, 3, threads), expected.numbers) << threads << " threads";
}

// ---- the steps, with the fallback moved to the first passes --------------------

TEST_P(ParallelLabelPropagationKinds, TheFallbackMatchesTheReferenceAndEndsWithinMChanges) {
  for (unsigned int seed : {4u, 5u}) {
    TestGraph t = GetParam().build(seed);
    const Reference reference(*t.g, t.weight.get());
    const std::uint64_t runSeed = Reference::seedFor(seed);
    for (unsigned int keepOwnFrom : {0u, 1u, 2u}) {
      const ReferenceOutcome expected = reference.run(runSeed, keepOwnFrom);
      for (int threads : {1, 4}) {
        const plp::AdjacencySnapshot snapshot(*t.g, t.weight.get(), threads);
        const plp::ColourClasses classes = plp::colourClasses(snapshot, runSeed, threads);
        const plp::PropagationOutcome outcome =
            plp::propagate(snapshot, classes, runSeed, threads, keepOwnFrom);
        ASSERT_EQ(outcome.labels, expected.labels) << "from pass " << keepOwnFrom;
        ASSERT_EQ(outcome.passes, expected.passes) << "from pass " << keepOwnFrom;
        ASSERT_EQ(plp::numberLabelGroups(snapshot, outcome.labels, threads), expected.numbers);
        // Every change under the fallback raises the agreeing entries by 2
        // or more, and there are 2 m entries.
        if (keepOwnFrom == 0 && t.weight == nullptr) {
          ASSERT_LE(2 * outcome.changes, reference.edgeEntries());
        }
      }
    }
  }
}

// The colouring is proper, and the same as the one-at-a-time greedy one.
TEST_P(ParallelLabelPropagationKinds, TheColouringIsTheGreedyOneForEveryThreadCount) {
  TestGraph t = GetParam().build(6);
  const Reference reference(*t.g, nullptr);
  const std::vector<unsigned int> expected = reference.colours(99);
  const plp::AdjacencySnapshot snapshot(*t.g, nullptr, 1);
  for (int threads : {1, 3, 8}) {
    const std::vector<std::uint32_t> colour = plp::greedyColouring(snapshot, 99, threads);
    ASSERT_EQ(std::vector<unsigned int>(colour.begin(), colour.end()), expected);
    for (std::uint32_t v = 0; v < snapshot.size(); ++v)
      for (std::uint64_t k = snapshot.begin(v); k < snapshot.end(v); ++k)
        if (snapshot.neighbour(k) != v) {
          ASSERT_NE(colour[v], colour[snapshot.neighbour(k)]);
        }
  }
}

// Graphs that need many colours: past the 63 a node's mask of neighbour
// colours holds, and on both sides of the largest degree whose colours fit
// in a byte (254: colours 0..254).
TEST(ParallelColouring, ManyColoursAreTheGreedyOnesForEveryThreadCount) {
  for (unsigned int nodes : {100u, 255u, 256u, 300u}) {
    TestGraph t = fresh(nodes);
    for (unsigned int a = 0; a < nodes; ++a)
      for (unsigned int b = a + 1; b < nodes; ++b)
        join(t.g, a, b);
    const Reference reference(*t.g, nullptr);
    const std::vector<unsigned int> expected = reference.colours(7);
    ASSERT_EQ(*std::max_element(expected.begin(), expected.end()), nodes - 1) << nodes;
    const plp::AdjacencySnapshot snapshot(*t.g, nullptr, 1);
    for (int threads : {1, 3, 8}) {
      const std::vector<std::uint32_t> colour = plp::greedyColouring(snapshot, 7, threads);
      ASSERT_EQ(std::vector<unsigned int>(colour.begin(), colour.end()), expected)
          << nodes << " nodes, " << threads << " threads";
    }
  }
}

// What a host can check without the reference: numbers 0..k-1 in the order
// of first nodes, each community connected through its own members, and no
// node outnumbered (outweighed) among its neighbours by another community.
TEST_P(ParallelLabelPropagationKinds, CommunitiesAreNumberedInOrderConnectedAndSettled) {
  TestGraph t = GetParam().build(7);
  const std::vector<unsigned int> numbers = runPlugin(t.g, 7, 4, t.weight.get());
  const std::vector<node> &nodes = t.g->nodes();
  std::map<unsigned int, unsigned int> position;
  for (unsigned int i = 0; i < nodes.size(); ++i)
    position[nodes[i].id] = i;
  unsigned int nextNew = 0;
  for (unsigned int number : numbers) {
    ASSERT_LE(number, nextNew) << "numbers are not in the order of first nodes";
    nextNew = std::max(nextNew, number + 1);
  }
  std::map<unsigned int, std::vector<unsigned int>> members;
  for (unsigned int i = 0; i < numbers.size(); ++i)
    members[numbers[i]].push_back(i);
  for (const auto &[number, list] : members) {
    std::set<unsigned int> reached = {list.front()};
    std::vector<unsigned int> todo = {list.front()};
    while (!todo.empty()) {
      const unsigned int v = todo.back();
      todo.pop_back();
      std::unique_ptr<vmr::Iterator<node>> it(t.g->getInOutNodes(nodes[v]));
      while (it->hasNext()) {
        const unsigned int u = position.at(it->next().id);
        if (numbers[u] == number && reached.insert(u).second)
          todo.push_back(u);
      }
    }
    ASSERT_EQ(reached.size(), list.size()) << "community " << number << " is not connected";
  }
  for (unsigned int v = 0; v < nodes.size(); ++v) {
    std::map<unsigned int, double> around;
    std::unique_ptr<vmr::Iterator<edge>> it(t.g->getInOutEdges(nodes[v]));
    while (it->hasNext()) {
      const edge e = it->next();
      around[numbers[position.at(t.g->opposite(e, nodes[v]).id)]] +=
          t.weight ? t.weight->getEdgeValue(e) : 1.0;
    }
    for (const auto &[number, sum] : around)
      ASSERT_LE(sum, around[numbers[v]]) << "node " << v << " is outweighed by " << number;
  }
}

INSTANTIATE_TEST_SUITE_P(Graphs, ParallelLabelPropagationKinds, testing::ValuesIn(kinds),
                         [](const testing::TestParamInfo<Kind> &info) {
                           return std::string(info.param.name);
                         });

// ---- single cases ---------------------------------------------------------------

class ParallelLabelPropagationTest : public testing::Test {
protected:
  void SetUp() override { loadPlugin(); }
};

TEST_F(ParallelLabelPropagationTest, LoadingTheModuleRegistersItAndItDescribesItself) {
  ASSERT_TRUE(vmr::PluginLister::pluginExists(pluginName));
  std::unique_ptr<vmr::Plugin> plugin(vmr::PluginLister::getPluginObject(pluginName, nullptr));
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->name(), pluginName);
  EXPECT_EQ(plugin->group(), "Clustering");
  EXPECT_EQ(plugin->category(), "Measure");
  EXPECT_NE(plugin->info().find("Raghavan"), std::string::npos);
  EXPECT_NE(plugin->info().find("Cordasco"), std::string::npos);
  const vmr::ParameterDescriptionList &parameters = plugin->getParameters();
  ASSERT_EQ(parameters.size(), 9u);
  const vmr::ParameterDescription *threads = parameters.find("threads");
  ASSERT_NE(threads, nullptr);
  EXPECT_EQ(threads->typeName, "unsigned int");
  EXPECT_EQ(threads->defaultValue, "0");
  EXPECT_FALSE(threads->mandatory);
  const vmr::ParameterDescription *weight = parameters.find("weight");
  ASSERT_NE(weight, nullptr);
  EXPECT_EQ(weight->typeName, "DoubleProperty");
  EXPECT_EQ(weight->defaultValue, "");
  EXPECT_FALSE(weight->mandatory);
  EXPECT_FALSE(weight->help.empty());
}

TEST_F(ParallelLabelPropagationTest, WithoutNodesNothingIsWritten) {
  TestGraph t = fresh(0);
  vmr::DoubleProperty result(t.g);
  PluginRun plugin(t.g, &result);
  EXPECT_TRUE(plugin.run(1));
}

TEST_F(ParallelLabelPropagationTest, IsolatedNodesAreNumberedInNodeOrder) {
  TestGraph t = fresh(5);
  EXPECT_EQ(runPlugin(t.g, 3, 2), (std::vector<unsigned int>{0, 1, 2, 3, 4}));
}

// Two triangles fully joined to each other (K6), and weights of 10 units on
// the triangles' edges and 1 on the others.
TestGraph twoTrianglesJoined() {
  TestGraph t = fresh(6);
  for (unsigned int a = 0; a < 6; ++a)
    for (unsigned int b = a + 1; b < 6; ++b)
      join(t.g, a, b);
  return t;
}

void weighTriangles(Graph *g, vmr::DoubleProperty &weight, double unit) {
  for (edge e : g->edges())
    weight.setEdgeValue(e, unit * (g->source(e).id / 3 == g->target(e).id / 3 ? 10 : 1));
}

// A plug-in run whose check() and run() both refuse with the expected
// message, leaving the result as it was (every node at -5).
void expectRefusedUntouched(PluginRun &plugin, const vmr::DoubleProperty &result, Graph *g,
                            const std::string &expected) {
  std::string why = "untouched";
  EXPECT_FALSE(plugin.algorithm->check(why));
  EXPECT_EQ(why, expected);
  EXPECT_FALSE(plugin.run(1)) << "run() without check()";
  EXPECT_EQ(plugin.progress.getError(), expected);
  for (node n : g->nodes())
    EXPECT_EQ(result.getNodeValue(n), -5);
}

// Unweighted, any split of the K6 leaves some node outnumbered, so one
// community; with heavy triangle edges each triangle holds.
TEST_F(ParallelLabelPropagationTest, WeightsSplitACompleteGraphIntoItsHeavyTriangles) {
  TestGraph t = twoTrianglesJoined();
  vmr::DoubleProperty weight(t.g);
  weighTriangles(t.g, weight, 1);
  for (unsigned int seed = 1; seed <= 10; ++seed) {
    EXPECT_EQ(runPlugin(t.g, seed, 2), std::vector<unsigned int>(6, 0)) << "seed " << seed;
    EXPECT_EQ(runPlugin(t.g, seed, 2, &weight), (std::vector<unsigned int>{0, 0, 0, 1, 1, 1}))
        << "seed " << seed;
  }
}

// The weighted K6 above scaled towards the largest double: its 69 units of
// weight still add up (twice) within a double at 10^306 a unit, and the
// triangles hold; at 2 * 10^306 the sums would overflow and tie, so the run
// is refused before anything is written.
TEST_F(ParallelLabelPropagationTest, WeightsWhoseSumsWouldOverflowAreRefused) {
  TestGraph t = twoTrianglesJoined();
  vmr::DoubleProperty weight(t.g);
  weighTriangles(t.g, weight, 1e306);
  EXPECT_EQ(runPlugin(t.g, 1, 2, &weight), (std::vector<unsigned int>{0, 0, 0, 1, 1, 1}));
  weighTriangles(t.g, weight, 2e306);
  vmr::DoubleProperty result(t.g);
  result.setAllNodeValue(-5);
  PluginRun plugin(t.g, &result);
  plugin.dataSet.set("weight", &weight);
  expectRefusedUntouched(plugin, result, t.g,
                         "the edge weights add up to more than about 9e307 (half the largest "
                         "double), so the run's sums of them would overflow; divide them by a "
                         "constant");
}

TEST_F(ParallelLabelPropagationTest, BadWeightsAreRefusedNamingTheEdgeAndNothingIsWritten) {
  struct Case {
    double value;
    const char *text;
  };
  const Case cases[] = {{-1, "-1"},
                        {-1e-300, "-1e-300"},
                        {std::numeric_limits<double>::infinity(), "inf"},
                        {-std::numeric_limits<double>::infinity(), "-inf"},
                        {std::numeric_limits<double>::quiet_NaN(), "nan"}};
  for (const Case &c : cases) {
    TestGraph t = fresh(4);
    join(t.g, 0, 1);
    join(t.g, 1, 2);
    const edge bad = t.g->addEdge(node(2), node(3));
    join(t.g, 3, 3);
    vmr::DoubleProperty weight(t.g);
    weight.setAllEdgeValue(1);
    weight.setEdgeValue(bad, c.value);
    weight.setEdgeValue(edge(3), c.value); // a later one is not the one named
    vmr::DoubleProperty result(t.g);
    result.setAllNodeValue(-5);
    PluginRun plugin(t.g, &result);
    plugin.dataSet.set("weight", &weight);
    const std::string expected = std::string("edge 2 (from node 2 to node 3) has weight ") +
                                 c.text + "; weights must be finite and not negative";
    for (unsigned int threads : {1u, 4u}) {
      plugin.dataSet.set("threads", threads);
      expectRefusedUntouched(plugin, result, t.g, expected);
    }
  }
}

TEST_F(ParallelLabelPropagationTest, ParametersOfTheWrongTypeOrSizeAreRefused) {
  TestGraph t = fresh(3);
  vmr::DoubleProperty result(t.g);
  struct Case {
    const char *what;
    void (*set)(vmr::DataSet &);
    const char *message;
  };
  const Case cases[] = {
      {"threads as text", [](vmr::DataSet &d) { d.set<std::string>("threads", "four"); },
       "the parameter \"threads\" must be a whole number from 0 to 1024"},
      {"negative threads", [](vmr::DataSet &d) { d.set<int>("threads", -2); },
       "the parameter \"threads\" must be a whole number from 0 to 1024"},
      {"too many threads", [](vmr::DataSet &d) { d.set<unsigned int>("threads", 5000); },
       "the parameter \"threads\" is 5000; at most 1024 threads"},
      {"weight as a number", [](vmr::DataSet &d) { d.set<double>("weight", 1.0); },
       "the parameter \"weight\" must be an edge DoubleProperty"},
  };
  for (const Case &c : cases) {
    PluginRun plugin(t.g, &result);
    c.set(plugin.dataSet);
    std::string why;
    EXPECT_FALSE(plugin.algorithm->check(why)) << c.what;
    EXPECT_EQ(why, c.message) << c.what;
    EXPECT_FALSE(plugin.run(1)) << c.what;
    EXPECT_EQ(plugin.progress.getError(), c.message) << c.what;
  }
  // A signed count is taken, and a null weight means none.
  PluginRun plugin(t.g, &result);
  plugin.dataSet.set<int>("threads", 2);
  plugin.dataSet.set<vmr::DoubleProperty *>("weight", nullptr);
  std::string why;
  EXPECT_TRUE(plugin.algorithm->check(why)) << why;
  EXPECT_TRUE(plugin.run(1));
}

// Ids of 2^31 and above, spread far wider than the node count, through a
// host that counts its calls and fails on request: the failure passes out
// of run() with every iterator released, and a rerun gives the reference
// numbers. One thread, as the instrumented host is not thread-safe.
TEST_F(ParallelLabelPropagationTest, AHostFailureAnywherePassesThroughAndARerunWorks) {
  TestGraph t = loopsAndMultiEdges(8);
  vmr_test::InstrumentedGraph host(t.g, 3000000000u);
  const Reference reference(host, nullptr);
  const std::vector<unsigned int> expected =
      reference.run(Reference::seedFor(5), plp::passesBeforeKeepingOwnLabel).numbers;
  host.resetCalls();
  ASSERT_EQ(runPlugin(&host, 5, 1), expected);
  const unsigned long long calls = host.calls();
  ASSERT_GT(calls, 100u);
  for (unsigned long long k = 1; k < calls; k += 1 + k / 4) {
    vmr::DoubleProperty result(&host);
    PluginRun plugin(&host, &result);
    plugin.dataSet.set("threads", 1u);
    host.resetCalls();
    host.failAt(k);
    EXPECT_THROW(plugin.run(5), vmr_test::InjectedFault) << "failure at call " << k;
    host.neverFail();
    EXPECT_EQ(host.liveIterators(), 0) << "failure at call " << k;
    EXPECT_EQ(runPlugin(&host, 5, 1), expected) << "rerun after a failure at call " << k;
  }
}

// The seed comes from the host's sequence: another seed, another run; the
// same seed, the same run.
TEST_F(ParallelLabelPropagationTest, TheHostSeedFixesTheRun) {
  TestGraph t = randomGraph(9);
  const std::vector<unsigned int> first = runPlugin(t.g, 11, 3);
  EXPECT_EQ(runPlugin(t.g, 11, 5), first);
  bool differs = false;
  for (unsigned int seed = 12; seed < 20 && !differs; ++seed)
    differs = runPlugin(t.g, seed, 3) != first;
  EXPECT_TRUE(differs);
}

} // namespace

// A host that asks the run to stop: cancelled (before the passes or during
// them), nothing is written and run() says after how many passes; stopped, the labels of the first
// pass are numbered 0..k-1. The state is asked for at the end of a pass, from the team's threads.
TEST_F(ParallelLabelPropagationTest, AStopAskedByTheHostEndsThePassesThere) {
  std::mt19937 random(5);
  TestGraph t = fresh(20000);
  for (int i = 0; i < 150000; ++i)
    join(t.g, random() % 20000, random() % 20000);
  vmr::DoubleProperty result(t.g);
  result.setAllNodeValue(-1);
  PluginRun cancelled(t.g, &result);
  cancelled.dataSet.set("threads", 4u);
  cancelled.progress.cancel();
  EXPECT_FALSE(cancelled.run(3));
  EXPECT_EQ(cancelled.progress.getError(), "cancelled after 0 passes");
  for (node n : t.g->nodes())
    ASSERT_EQ(result.getNodeValue(n), -1);

  // Cancelled while the passes run: the third look (after the snapshot, the
  // colouring and one pass) finds it so.
  struct CancelOnThirdLook : vmr::SimplePluginProgress {
    mutable std::atomic<int> looks{0};
    vmr::ProgressState state() const override {
      if (++looks == 3)
        const_cast<CancelOnThirdLook *>(this)->cancel();
      return SimplePluginProgress::state();
    }
  } midway;
  vmr::DataSet set;
  set.set("result", &result);
  set.set("threads", 4u);
  vmr::AlgorithmContext context(t.g, &set, &midway);
  std::unique_ptr<vmr::Plugin> plugin(vmr::PluginLister::getPluginObject(pluginName, &context));
  vmr::setSeedOfRandomSequence(3);
  EXPECT_FALSE(dynamic_cast<vmr::Algorithm *>(plugin.get())->run());
  EXPECT_EQ(midway.getError(), "cancelled after 1 pass");
  for (node n : t.g->nodes())
    ASSERT_EQ(result.getNodeValue(n), -1);

  PluginRun stopped(t.g, &result);
  stopped.dataSet.set("threads", 4u);
  stopped.progress.stop();
  EXPECT_TRUE(stopped.run(3));
  const std::vector<unsigned int> full = runPlugin(t.g, 3, 4);
  std::vector<unsigned int> early;
  for (node n : t.g->nodes())
    early.push_back(static_cast<unsigned int>(result.getNodeValue(n)));
  EXPECT_NE(early, full); // one pass does not settle this graph
  const unsigned int k = *std::max_element(early.begin(), early.end()) + 1;
  std::vector<bool> seen(k);
  for (unsigned int c : early)
    seen[c] = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(k));
}
