// The rules a caller may change in "Parallel Label Propagation" (a pass
// cap, retention, a host's stop request; PassSettings.h), against the
// plain reference of tests/support/plp_reference.h, for every thread count,
// and as a host sees them through the plug-in's parameters.
#include "tests/support/plp_reference.h"

#include "metric/plp/AdjacencySnapshot.h"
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

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using plptest::Reference;
using plptest::ReferenceOutcome;
using plptest::ReferenceRules;
using vmr::edge;
using vmr::Graph;
using vmr::node;

namespace {

const std::string pluginName = "Parallel Label Propagation";

void loadPlugin() {
  static const bool loaded = [] {
    vmr::PluginLibraryReport report = vmr::PluginLoader::loadPluginLibrary(
        std::string(VEMORA_PLUGIN_BUILD_DIR) + "/libParallelLabelPropagation.so");
    EXPECT_TRUE(report.loaded) << report.error;
    return report.loaded;
  }();
  ASSERT_TRUE(loaded);
}

struct TestGraph {
  std::unique_ptr<Graph> owner;
  Graph *g = nullptr;
  std::unique_ptr<vmr::DoubleProperty> weight;
};

TestGraph fresh(unsigned int nodes) {
  TestGraph t;
  t.owner.reset(vmr::newGraph());
  t.g = t.owner.get();
  for (unsigned int i = 0; i < nodes; ++i)
    t.g->addNode();
  return t;
}

// Blocks of `block` nodes, dense inside, sparse between; weighted: random
// small integer weights, some 0.
TestGraph planted(unsigned int seed, unsigned int nodes, unsigned int block, bool weighted) {
  TestGraph t = fresh(nodes);
  std::mt19937 random(seed);
  for (unsigned int i = 0; i < 4 * nodes; ++i) {
    const unsigned int a = random() % nodes;
    const unsigned int b =
        random() % 4 == 0 ? random() % nodes : (a / block) * block + random() % block;
    t.g->addEdge(node(a), node(b));
  }
  if (weighted) {
    t.weight.reset(new vmr::DoubleProperty(t.g));
    for (edge e : t.g->edges())
      t.weight->setEdgeValue(e, double(random() % 4));
  }
  return t;
}

// The steps with these rules, for one thread count.
plp::PropagationOutcome runSteps(const TestGraph &t, std::uint64_t seed, int threads,
                                 const plp::PassSettings &rules,
                                 std::vector<std::uint32_t> &numbers) {
  const plp::AdjacencySnapshot snapshot(*t.g, t.weight.get(), threads);
  const plp::ColourClasses classes = plp::colourClasses(snapshot, seed, threads);
  plp::PropagationOutcome outcome =
      plp::propagate(snapshot, snapshot, classes, seed, threads, rules);
  numbers = plp::numberLabelGroups(snapshot, outcome.labels, threads);
  return outcome;
}

struct RulesCase {
  const char *name;
  unsigned int maxPasses;
  bool retention;
};

class PassRules : public testing::TestWithParam<RulesCase> {};

TEST_P(PassRules, EveryThreadCountGivesTheReferenceLabelsPassesAndVerdict) {
  const RulesCase &c = GetParam();
  for (bool weighted : {false, true})
    for (unsigned int seed : {1u, 2u}) {
      TestGraph t = planted(seed, 300, 20, weighted);
      const Reference reference(*t.g, t.weight.get());
      const std::uint64_t runSeed = Reference::seedFor(seed);
      ReferenceRules expectedRules;
      expectedRules.maxPasses = c.maxPasses;
      expectedRules.retention = c.retention;
      const ReferenceOutcome expected =
          reference.run(runSeed, plp::passesBeforeKeepingOwnLabel, expectedRules);
      plp::PassSettings rules;
      rules.maxPasses = c.maxPasses;
      rules.retention = c.retention;
      for (int threads : {1, 2, 3, 8}) {
        std::vector<std::uint32_t> numbers;
        const plp::PropagationOutcome outcome = runSteps(t, runSeed, threads, rules, numbers);
        SCOPED_TRACE(testing::Message() << "seed " << seed << (weighted ? ", weighted, " : ", ")
                                        << threads << " threads");
        ASSERT_EQ(outcome.labels, expected.labels);
        ASSERT_EQ(outcome.passes, expected.passes);
        ASSERT_EQ(outcome.converged, expected.converged);
        ASSERT_EQ(std::vector<unsigned int>(numbers.begin(), numbers.end()), expected.numbers);
      }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PassRules,
    testing::Values(RulesCase{"Plain", 0, false}, RulesCase{"OnePass", 1, false},
                    RulesCase{"TwoPasses", 2, false}, RulesCase{"Retention", 0, true},
                    RulesCase{"RetentionOnePass", 1, true}),
    [](const testing::TestParamInfo<RulesCase> &info) { return std::string(info.param.name); });

// A cap the run does not reach changes nothing; one it reaches leaves the
// run unconverged unless its last pass settled.
TEST(PassCap, ACapBeyondTheRunChangesNothingAndAReachedOneIsReported) {
  TestGraph t = planted(5, 2000, 40, false);
  const std::uint64_t seed = Reference::seedFor(5);
  std::vector<std::uint32_t> plainNumbers, cappedNumbers;
  const plp::PropagationOutcome plain = runSteps(t, seed, 4, {}, plainNumbers);
  ASSERT_TRUE(plain.converged);
  ASSERT_GT(plain.passes, 2u);
  plp::PassSettings rules;
  rules.maxPasses = plain.passes;
  const plp::PropagationOutcome same = runSteps(t, seed, 4, rules, cappedNumbers);
  EXPECT_EQ(same.labels, plain.labels);
  EXPECT_TRUE(same.converged);
  rules.maxPasses = 1;
  const plp::PropagationOutcome one = runSteps(t, seed, 4, rules, cappedNumbers);
  EXPECT_EQ(one.passes, 1u);
  EXPECT_FALSE(one.converged);
}

// The host's poll ends the passes where it says so, the labels as they stand
// (a labelling the plain run goes through), and throwing from it reaches the
// caller after the threads have stopped.
TEST(StopPoll, ThePollEndsThePassesAndItsExceptionPassesThrough) {
  TestGraph t = planted(6, 2000, 40, false);
  const std::uint64_t seed = Reference::seedFor(6);
  for (int threads : {1, 3, 8}) {
    unsigned int polls = 0;
    plp::PassSettings rules;
    rules.poll = [&polls](std::uint32_t) { return ++polls >= 3; };
    std::vector<std::uint32_t> numbers;
    const plp::PropagationOutcome stopped = runSteps(t, seed, threads, rules, numbers);
    EXPECT_EQ(polls, 3u) << threads << " threads";
    EXPECT_EQ(stopped.passes, 1u);
    EXPECT_FALSE(stopped.converged);
    ASSERT_EQ(numbers.size(), 2000u);

    rules.poll = [](std::uint32_t pass) {
      if (pass == 1)
        throw std::runtime_error("stop now");
      return false;
    };
    EXPECT_THROW(runSteps(t, seed, threads, rules, numbers), std::runtime_error);
  }
}

// ---- through the plug-in ---------------------------------------------------------

// Stops (or cancels) at the k-th progress report.
class StoppingProgress : public vmr::SimplePluginProgress {
public:
  StoppingProgress(int at, vmr::ProgressState how) : at(at), how(how) {}
  vmr::ProgressState progress(int step, int maxStep) override {
    vmr::SimplePluginProgress::progress(step, maxStep);
    if (++calls == at)
      how == vmr::VMR_STOP ? stop() : cancel();
    return state();
  }
  int calls = 0;

private:
  int at;
  vmr::ProgressState how;
};

struct PluginOutcome {
  bool ran = false;
  std::string error;
  std::vector<double> values;
  unsigned int passes = 0;
  bool converged = false;
  bool reported = false;
};

PluginOutcome runPlugin(Graph *g, unsigned int seed, const std::function<void(vmr::DataSet &)> &set,
                        vmr::SimplePluginProgress &progress) {
  vmr::DoubleProperty result(g);
  result.setAllNodeValue(-5);
  vmr::DataSet dataSet;
  dataSet.set("result", &result);
  set(dataSet);
  vmr::AlgorithmContext context(g, &dataSet, &progress);
  std::unique_ptr<vmr::Plugin> plugin(vmr::PluginLister::getPluginObject(pluginName, &context));
  auto *algorithm = dynamic_cast<vmr::Algorithm *>(plugin.get());
  PluginOutcome out;
  std::string why;
  if (!algorithm->check(why)) {
    out.error = why;
    return out;
  }
  vmr::setSeedOfRandomSequence(seed);
  out.ran = algorithm->run();
  out.error = progress.getError();
  for (node n : g->nodes())
    out.values.push_back(result.getNodeValue(n));
  out.reported = dataSet.get("passes", out.passes) && dataSet.get("converged", out.converged);
  return out;
}

TEST(PluginRules, ParametersReachTheRulesAndThePassesAreReported) {
  loadPlugin();
  TestGraph t = planted(7, 300, 20, false);
  const Reference reference(*t.g, nullptr);
  for (const RulesCase &c : {RulesCase{"", 0, false}, RulesCase{"", 1, false},
                             RulesCase{"", 0, true}, RulesCase{"", 2, true}}) {
    ReferenceRules rules;
    rules.maxPasses = c.maxPasses;
    rules.retention = c.retention;
    const ReferenceOutcome expected =
        reference.run(Reference::seedFor(7), plp::passesBeforeKeepingOwnLabel, rules);
    vmr::SimplePluginProgress progress;
    const PluginOutcome out = runPlugin(
        t.g, 7,
        [&](vmr::DataSet &d) {
          d.set<unsigned int>("max_passes", c.maxPasses);
          d.set<std::string>("variant", c.retention ? "retention" : "dominance");
        },
        progress);
    ASSERT_TRUE(out.ran) << out.error;
    ASSERT_EQ(out.values, std::vector<double>(expected.numbers.begin(), expected.numbers.end()));
    ASSERT_TRUE(out.reported);
    EXPECT_EQ(out.passes, expected.passes);
    EXPECT_EQ(out.converged, expected.converged);
  }
}

TEST(PluginRules, BadPassParametersAreRefused) {
  loadPlugin();
  TestGraph t = fresh(3);
  struct Case {
    std::function<void(vmr::DataSet &)> set;
    const char *message;
  };
  const Case cases[] = {
      {[](vmr::DataSet &d) { d.set<int>("max_passes", -1); },
       "the parameter \"max_passes\" must be a whole number, 0 for no cap"},
      {[](vmr::DataSet &d) { d.set<std::string>("max_passes", "3"); },
       "the parameter \"max_passes\" must be a whole number, 0 for no cap"},
      {[](vmr::DataSet &d) { d.set<std::string>("variant", "keep"); },
       "the parameter \"variant\" must be \"dominance\" or \"retention\", not \"keep\""},
      {[](vmr::DataSet &d) { d.set<int>("variant", 1); },
       "the parameter \"variant\" must be \"dominance\" or \"retention\""},
  };
  for (const Case &c : cases) {
    vmr::SimplePluginProgress progress;
    EXPECT_EQ(runPlugin(t.g, 1, c.set, progress).error, c.message);
  }
}

// The host's stop keeps what the passes found (numbered, unconverged); its
// cancel leaves the result as it was.
TEST(PluginRules, AHostStopKeepsTheLabelsAndACancelWritesNothing) {
  loadPlugin();
  TestGraph t = planted(8, 2000, 40, false);
  StoppingProgress stop(2, vmr::VMR_STOP);
  const PluginOutcome stopped = runPlugin(
      t.g, 8, [](vmr::DataSet &) {}, stop);
  ASSERT_TRUE(stopped.ran) << stopped.error;
  EXPECT_EQ(stop.calls, 2);
  EXPECT_TRUE(stopped.reported);
  EXPECT_EQ(stopped.passes, 1u);
  EXPECT_FALSE(stopped.converged);
  EXPECT_EQ(stopped.values.front(), 0);

  StoppingProgress cancel(2, vmr::VMR_CANCEL);
  const PluginOutcome cancelled = runPlugin(
      t.g, 8, [](vmr::DataSet &) {}, cancel);
  EXPECT_FALSE(cancelled.ran);
  EXPECT_EQ(cancelled.error, "cancelled after 1 pass");
  EXPECT_EQ(cancelled.values, std::vector<double>(2000, -5));
}

} // namespace
