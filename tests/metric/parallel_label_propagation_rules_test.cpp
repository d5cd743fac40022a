// The rules a caller may change in "Parallel Label Propagation" (a pass
// cap, retention, a host's stop request; PassSettings.h), against the
// plain reference of tests/support/plp_reference.h, for every thread count,
// and as a host sees them through the plug-in's parameters.
#include "tests/support/plp_reference.h"

#include "metric/plp/AdjacencySnapshot.h"
#include "metric/plp/LabelGroupNumbering.h"
#include "metric/plp/ParallelColouring.h"
#include "metric/plp/SemiSynchronousPropagation.h"

#include <vemora/BooleanProperty.h>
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
#include <limits>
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
  // The static local runs the loading lambda once per process; later calls reuse its stored
  // result. The assertion after it is evaluated on each call, so a failed load is reported in
  // every test that calls this, not just the first.
  static const bool loaded = [] {
    vmr::PluginLibraryReport report = vmr::PluginLoader::loadPluginLibrary(
        std::string(VEMORA_PLUGIN_BUILD_DIR) + "/libParallelLabelPropagation.so");
    EXPECT_TRUE(report.loaded) << report.error;
    return report.loaded;
  }();
  ASSERT_TRUE(loaded);
}

// `g` is a plain view of the graph `owner` holds; it stays valid when the struct is returned,
// because moving the unique_ptr does not move the graph. `weight` stays null for an unweighted
// graph and is declared last, so it is destroyed before the graph it was built on.
struct TestGraph {
  std::unique_ptr<Graph> owner;
  Graph *g = nullptr;
  std::unique_ptr<vmr::DoubleProperty> weight;
};

TestGraph fresh(unsigned int nodes) {
  TestGraph t;
  t.owner.reset(vmr::newGraph());
  t.g = t.owner.get();
  // The tests name nodes as node(i) for i below the requested count, so they depend on a new graph
  // handing out ids 0, 1, 2 and so on in this order.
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
    // The second end comes from the whole graph in about one draw of four, otherwise from the
    // block of `a`: with blocks of 20 and a = 47, (47 / 20) * 20 = 40, so b lies in 40..59.
    // `nodes` has to be a multiple of `block`, or the last block would name ids that do not exist.
    // Nothing excludes a == b or a repeated pair, so self-loops and multiple edges occur.
    const unsigned int a = random() % nodes;
    const unsigned int b =
        random() % 4 == 0 ? random() % nodes : (a / block) * block + random() % block;
    t.g->addEdge(node(a), node(b));
  }
  // Weights are drawn after all the edges, so for one seed the weighted and the unweighted graph
  // have the same edges. The values are 0 to 3.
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
  // Null weights mean an unweighted run. The one snapshot then serves as both the counted entries
  // and the dependents of propagate(), since without a direction a node is influenced by the same
  // neighbours it influences.
  const plp::AdjacencySnapshot snapshot(*t.g, t.weight.get(), threads);
  const plp::ColourClasses classes = plp::colourClasses(snapshot, seed, threads);
  plp::PropagationOutcome outcome =
      plp::propagate(snapshot, snapshot, classes, seed, threads, rules);
  // The labels are numbered however the passes ended, so a capped or stopped run still fills
  // `numbers`. If propagate() throws, this line is not reached and the caller's vector keeps its
  // old content.
  numbers = plp::numberLabelGroups(snapshot, outcome.labels, threads);
  return outcome;
}

// A `maxPasses` of 0 means no cap. `name` becomes the suffix of the generated test name, so it
// must be unique in the suite and made of letters and digits.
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
      // The reference and the steps must get the same derived seed; the small test seed itself
      // only shapes the graph.
      const std::uint64_t runSeed = Reference::seedFor(seed);
      ReferenceRules expectedRules;
      expectedRules.maxPasses = c.maxPasses;
      expectedRules.retention = c.retention;
      // The threshold is taken from the production constant, so the reference switches to keeping
      // own labels at the same pass as the code under test, even after the constant is changed.
      const ReferenceOutcome expected =
          reference.run(runSeed, plp::passesBeforeKeepingOwnLabel, expectedRules);
      plp::PassSettings rules;
      rules.maxPasses = c.maxPasses;
      rules.retention = c.retention;
      // The expected outcome is computed once, outside this loop, so a result that varies with the
      // number of threads fails for at least one of the counts.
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
  // More than two passes are needed for the last part of the test: with a cap of 1 the first pass
  // then cannot be the one that settles, so the capped run must report that it did not converge.
  ASSERT_GT(plain.passes, 2u);
  plp::PassSettings rules;
  // The cap equals the exact number of passes of the plain run, the tightest one that must change
  // nothing. If the plain run took 5 passes, a cap of 5 still lets the fifth one settle, and the
  // verdict stays converged.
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
    // The counter is a plain integer changed from the callback, so this relies on polls never
    // overlapping, whatever the thread count. Expecting exactly 3 afterwards also checks that
    // nobody polls again once the answer was true.
    rules.poll = [&polls](std::uint32_t) { return ++polls >= 3; };
    std::vector<std::uint32_t> numbers;
    const plp::PropagationOutcome stopped = runSteps(t, seed, threads, rules, numbers);
    EXPECT_EQ(polls, 3u) << threads << " threads";
    // All three polls fall into the first pass, so polling is finer than once per pass, and a pass
    // that was broken off still counts in `passes`.
    EXPECT_EQ(stopped.passes, 1u);
    EXPECT_FALSE(stopped.converged);
    ASSERT_EQ(numbers.size(), 2000u);

    // This replaces the counting callback. It throws at a poll whose pass argument is 1, and the
    // exception has to leave propagate() and runSteps() with its type intact.
    rules.poll = [](std::uint32_t pass) {
      if (pass == 1)
        throw std::runtime_error("stop now");
      return false;
    };
    EXPECT_THROW(runSteps(t, seed, threads, rules, numbers), std::runtime_error);
  }
}

// ---- initial and fixed labels, direction ------------------------------------------

// The steps as the measure takes them for a direction: colouring over all
// entries, passes over the counted ones.
plp::PropagationOutcome runDirected(const TestGraph &t, std::uint64_t seed, int threads,
                                    const plp::PassSettings &rules, plptest::Direction direction,
                                    std::vector<std::uint32_t> &numbers) {
  if (direction == plptest::Direction::all)
    return runSteps(t, seed, threads, rules, numbers);
  const plp::AdjacencySnapshot all(*t.g, t.weight.get(), threads);
  // The classes come from entries in both directions, so they are the same whichever direction the
  // passes count.
  const plp::ColourClasses classes = plp::colourClasses(all, seed, threads);
  const bool out = direction == plptest::Direction::out;
  // With `out`, labels travel along the edges: for a -> b, node b counts a, so b needs its
  // incoming entries. `in` is the mirror image.
  const plp::AdjacencySnapshot counted(*t.g, t.weight.get(), threads,
                                       out ? plp::EntryDirection::incoming
                                           : plp::EntryDirection::outgoing);
  // The dependents are the reverse of the counted entries: the nodes whose choice may change when
  // this one changes. For a -> b under `out`, a new label on a concerns b, which is found among
  // a's outgoing entries. Giving both snapshots the same direction would notify the wrong nodes.
  const plp::AdjacencySnapshot dependents(*t.g, t.weight.get(), threads,
                                          out ? plp::EntryDirection::outgoing
                                              : plp::EntryDirection::incoming);
  plp::PropagationOutcome outcome =
      plp::propagate(counted, dependents, classes, seed, threads, rules);
  // Groups are numbered over all entries, so two nodes with one label belong together through an
  // edge of either direction, not just through a counted one.
  numbers = plp::numberLabelGroups(all, outcome.labels, threads);
  return outcome;
}

// Random starts: a third of the nodes labelled from five labels (positions
// of labelled nodes, as the measure makes them), some of those fixed; alone
// and (seed 13, weighted) together with retention and a pass cap.
TEST(StartRules, EveryThreadCountGivesTheReferenceForLabelsFixedNodesAndDirections) {
  for (plptest::Direction direction :
       {plptest::Direction::all, plptest::Direction::out, plptest::Direction::in})
    for (bool weighted : {false, true})
      for (unsigned int seed : {11u, 12u, 13u}) {
        // Seed 13 is the combined case with retention and a cap of 3, run on weighted graphs
        // alone. Each direction thus has two unweighted and three weighted graphs, 15 in all, each
        // run with four thread counts.
        if (seed == 13 && !weighted)
          continue;
        TestGraph t = planted(seed, 300, 20, weighted);
        std::mt19937 random(seed);
        ReferenceRules expectedRules;
        expectedRules.direction = direction;
        expectedRules.retention = seed == 13;
        expectedRules.maxPasses = seed == 13 ? 3 : 0;
        expectedRules.initial.assign(300, plptest::noLabel);
        expectedRules.fixed.assign(300, false);
        // One slot per label, empty until a node first draws it.
        std::vector<unsigned int> representative(5, plptest::noLabel);
        for (unsigned int v = 0; v < 300; ++v) {
          if (random() % 3 != 0)
            continue;
          // Taken by reference so that the first node to draw a slot writes its own position
          // there. If node 4 is the first to draw slot 2, that label is 4, and node 9 drawing slot
          // 2 later also starts with 4. A label is therefore always the position of a node that
          // carries it.
          unsigned int &label = representative[random() % 5];
          if (label == plptest::noLabel)
            label = v;
          expectedRules.initial[v] = label;
          // Reached by labelled nodes alone, because of the `continue` above: a fixed node needs
          // an initial label to keep.
          expectedRules.fixed[v] = random() % 4 == 0;
        }
        plp::PassSettings rules;
        rules.retention = expectedRules.retention;
        rules.maxPasses = expectedRules.maxPasses;
        // The values are copied unchanged, `noLabel` included, so the reference and the steps must
        // use the same value for an unlabelled node.
        rules.initial.assign(expectedRules.initial.begin(), expectedRules.initial.end());
        rules.fixed.assign(expectedRules.fixed.begin(), expectedRules.fixed.end());
        const Reference reference(*t.g, t.weight.get(), direction);
        const std::uint64_t runSeed = Reference::seedFor(seed);
        const ReferenceOutcome expected =
            reference.run(runSeed, plp::passesBeforeKeepingOwnLabel, expectedRules);
        // A check of the reference itself: if it moved a fixed node, agreement with it would prove
        // nothing about fixed labels.
        for (unsigned int v = 0; v < 300; ++v)
          if (expectedRules.fixed[v]) {
            ASSERT_EQ(expected.labels[v], expectedRules.initial[v]);
          }
        for (int threads : {1, 2, 3, 8}) {
          std::vector<std::uint32_t> numbers;
          const plp::PropagationOutcome outcome =
              runDirected(t, runSeed, threads, rules, direction, numbers);
          SCOPED_TRACE(testing::Message()
                       << "direction " << int(direction) << ", seed " << seed
                       << (weighted ? ", weighted, " : ", ") << threads << " threads");
          ASSERT_EQ(outcome.labels, expected.labels);
          ASSERT_EQ(outcome.passes, expected.passes);
          ASSERT_EQ(outcome.converged, expected.converged);
          ASSERT_EQ(std::vector<unsigned int>(numbers.begin(), numbers.end()), expected.numbers);
        }
      }
}

// ---- through the plug-in ---------------------------------------------------------

// Stops (or cancels) at the k-th progress report.
class StoppingProgress : public vmr::SimplePluginProgress {
public:
  StoppingProgress(int at, vmr::ProgressState how) : at(at), how(how) {}
  // The base class records the report first. The stop or cancel is then requested within the same
  // call and returned through state(), so the caller learns of it from this very report. The test
  // for equality makes the request happen once, even if more reports follow.
  vmr::ProgressState progress(int step, int maxStep) override {
    vmr::SimplePluginProgress::progress(step, maxStep);
    if (++calls == at)
      how == vmr::VMR_STOP ? stop() : cancel();
    return state();
  }
  // Public so that a test can see whether reports went on after the stop.
  int calls = 0;

private:
  int at;
  vmr::ProgressState how;
};

// The defaults describe a run refused by check(): not run, no values, nothing reported, and just
// `error` filled in.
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
  // Community numbers start at 0, so -5 marks a node the plug-in did not write.
  result.setAllNodeValue(-5);
  vmr::DataSet dataSet;
  dataSet.set("result", &result);
  set(dataSet);
  // The context is given the addresses of the data set and the progress object. They are declared
  // before the plug-in and so outlive it, and the parameters are set before the plug-in object is
  // created.
  vmr::AlgorithmContext context(g, &dataSet, &progress);
  std::unique_ptr<vmr::Plugin> plugin(vmr::PluginLister::getPluginObject(pluginName, &context));
  auto *algorithm = dynamic_cast<vmr::Algorithm *>(plugin.get());
  PluginOutcome out;
  std::string why;
  // As in a host, check() comes before run(). A refusal returns here, before seeding, and its text
  // becomes the outcome's error; errors of the run itself are read from the progress object below.
  if (!algorithm->check(why)) {
    out.error = why;
    return out;
  }
  // Seeded directly before the run, so random draws made while creating or checking the plug-in
  // could not shift the run's seed.
  vmr::setSeedOfRandomSequence(seed);
  out.ran = algorithm->run();
  out.error = progress.getError();
  for (node n : g->nodes())
    out.values.push_back(result.getNodeValue(n));
  out.reported = dataSet.get("passes", out.passes) && dataSet.get("converged", out.converged);
  return out;
}

// ---- how the passes share their work ------------------------------------------

// Work lists from the second pass on, taken by the team in steps of a few
// nodes or by one thread alone, or every class its own step: each way gives
// the reference labels, passes and verdict, with ties redrawn, under the
// fallback, with fixed starts and along one direction, and a host's stop
// comes at the same poll.
TEST(Scheduling, EveryWayOfSharingThePassesGivesTheReference) {
  struct Way {
    const char *name;
    plp::PassScheduling scheduling;
  };
  // As `soloBelow`, the largest value puts practically any amount of work below the limit, so one
  // thread takes it alone; 0 puts none below it, so the team shares it.
  const std::uint64_t never = std::numeric_limits<std::uint64_t>::max();
  auto way = [](const char *name, std::uint32_t chunk, std::uint32_t listedChunk,
                std::uint32_t listsFrom, std::uint64_t soloBelow) {
    Way w{name, {}};
    w.scheduling.classChunk = chunk;
    w.scheduling.listedChunk = listedChunk;
    w.scheduling.listsBelowOneChangeIn = listsFrom;
    w.scheduling.soloBelow = soloBelow;
    return w;
  };
  const Way ways[] = {way("lists, team steps of 4", 8, 4, 0, 0),
                      way("lists, one thread", 256, 16, 0, never),
                      way("no lists, every class a step", 1, 1, 1, 0),
                      {"the measure's", {}}};
  struct Case {
    const char *name;
    bool weighted;
    // Passed to the reference and to propagate() alike, as the pass from which the fallback
    // applies. With 2, and more than three passes asserted below, the fallback covers at least
    // passes 2 to 4.
    unsigned int keepOwnFrom;
    bool fixedStarts;
    plptest::Direction direction;
  };
  const Case cases[] = {
      {"plain", false, plp::passesBeforeKeepingOwnLabel, false, plptest::Direction::all},
      {"weighted", true, plp::passesBeforeKeepingOwnLabel, false, plptest::Direction::all},
      {"fallback from pass 2", false, 2, false, plptest::Direction::all},
      {"fixed starts, out", false, plp::passesBeforeKeepingOwnLabel, true,
       plptest::Direction::out}};
  for (const Case &c : cases) {
    TestGraph t = planted(31, 3000, 30, c.weighted);
    ReferenceRules expectedRules;
    expectedRules.direction = c.direction;
    plp::PassSettings rules;
    if (c.fixedStarts) {
      expectedRules.initial.assign(3000, plptest::noLabel);
      expectedRules.fixed.assign(3000, false);
      // Each seventh node starts with the first position of its stretch of 70: node 133 gets 133 -
      // 63 = 70. Since 70 is a multiple of 7, node 70 is visited too, gets its own position as
      // label and is fixed, so each label has one fixed carrier.
      for (unsigned int v = 0; v < 3000; v += 7) {
        expectedRules.initial[v] = v - v % 70;
        expectedRules.fixed[v] = v % 70 == 0;
      }
      rules.initial.assign(expectedRules.initial.begin(), expectedRules.initial.end());
      rules.fixed.assign(expectedRules.fixed.begin(), expectedRules.fixed.end());
    }
    const Reference reference(*t.g, t.weight.get(), c.direction);
    const std::uint64_t runSeed = Reference::seedFor(31);
    const ReferenceOutcome expected = reference.run(runSeed, c.keepOwnFrom, expectedRules);
    ASSERT_GT(expected.passes, 3u) << c.name; // lists are walked in some passes
    const plp::AdjacencySnapshot all(*t.g, t.weight.get(), 4);
    const plp::ColourClasses classes = plp::colourClasses(all, runSeed, 4);
    const bool out = c.direction == plptest::Direction::out;
    const plp::AdjacencySnapshot counted(
        *t.g, t.weight.get(), 4, out ? plp::EntryDirection::incoming : plp::EntryDirection::all);
    const plp::AdjacencySnapshot dependents(
        *t.g, t.weight.get(), 4, out ? plp::EntryDirection::outgoing : plp::EntryDirection::all);
    for (const Way &way : ways)
      for (int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE(testing::Message()
                     << c.name << ", " << way.name << ", " << threads << " threads");
        const plp::PropagationOutcome outcome =
            out ? plp::propagate(counted, dependents, classes, runSeed, threads, rules,
                                 c.keepOwnFrom, way.scheduling)
                : plp::propagate(all, all, classes, runSeed, threads, rules, c.keepOwnFrom,
                                 way.scheduling);
        ASSERT_EQ(outcome.labels, expected.labels);
        ASSERT_EQ(outcome.passes, expected.passes);
        ASSERT_EQ(outcome.converged, expected.converged);
      }
  }

  // A stop in the third pass: the same labels and polls every way.
  TestGraph t = planted(32, 3000, 30, false);
  const std::uint64_t runSeed = Reference::seedFor(32);
  const plp::AdjacencySnapshot snapshot(*t.g, nullptr, 4);
  const plp::ColourClasses classes = plp::colourClasses(snapshot, runSeed, 4);
  // There is one poll per colour class, so two full passes use 2 * count() polls and the stop
  // comes at the third poll of pass 3. With 10 classes that is poll 23.
  const unsigned int stopAt = 2 * classes.count() + 3;
  plp::PropagationOutcome first;
  for (const Way &way : ways)
    for (int threads : {1, 3, 8}) {
      SCOPED_TRACE(testing::Message() << way.name << ", " << threads << " threads");
      unsigned int polls = 0;
      plp::PassSettings rules;
      rules.poll = [&polls, stopAt](std::uint32_t) { return ++polls >= stopAt; };
      const plp::PropagationOutcome outcome =
          plp::propagate(snapshot, snapshot, classes, runSeed, threads, rules,
                         plp::passesBeforeKeepingOwnLabel, way.scheduling);
      ASSERT_EQ(polls, stopAt);
      ASSERT_TRUE(outcome.stopped);
      ASSERT_EQ(outcome.passes, 3u);
      // The first run sets the standard, and the other ways and thread counts are compared with
      // it. An empty label vector means that no run has been stored yet.
      if (first.labels.empty())
        first = outcome;
      ASSERT_EQ(outcome.labels, first.labels);
      ASSERT_EQ(outcome.changes, first.changes);
    }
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
    // runPlugin() below seeds the host's random sequence with 7, so seedFor(7) must give the seed
    // the plug-in derives from that sequence.
    const ReferenceOutcome expected =
        reference.run(Reference::seedFor(7), plp::passesBeforeKeepingOwnLabel, rules);
    vmr::SimplePluginProgress progress;
    const PluginOutcome out = runPlugin(
        t.g, 7,
        [&](vmr::DataSet &d) {
          // The stored type matters as well as the value: `max_passes` held as a string is
          // refused, as the next test shows. Hence the explicit template arguments.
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
  // The text "3" is refused for its type although it reads as a number. An integer `variant` has
  // no string to quote, so its message ends without the "not ..." part.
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
  // Node 0 holds number 0 instead of the -5 it was filled with, which shows that the stopped run
  // did write its result.
  EXPECT_EQ(stopped.values.front(), 0);

  StoppingProgress cancel(2, vmr::VMR_CANCEL);
  const PluginOutcome cancelled = runPlugin(
      t.g, 8, [](vmr::DataSet &) {}, cancel);
  EXPECT_FALSE(cancelled.ran);
  EXPECT_EQ(cancelled.error, "cancelled after 1 pass");
  EXPECT_EQ(cancelled.values, std::vector<double>(2000, -5));
}

// Known answers through the plug-in's parameters.
struct Start {
  std::vector<double> initial; // per node, negative: unlabelled
  std::vector<bool> fixed;     // empty: none
  const char *mode = "all";
};

PluginOutcome runFrom(TestGraph &t, unsigned int seed, const Start &start, unsigned int threads) {
  vmr::DoubleProperty initial(t.g);
  vmr::BooleanProperty fixed(t.g);
  for (unsigned int i = 0; i < start.initial.size(); ++i)
    initial.setNodeValue(node(i), start.initial[i]);
  for (unsigned int i = 0; i < start.fixed.size(); ++i)
    fixed.setNodeValue(node(i), start.fixed[i]);
  vmr::SimplePluginProgress progress;
  return runPlugin(
      t.g, seed,
      [&](vmr::DataSet &d) {
        // The data set holds pointers to properties of this function, which is enough because
        // runPlugin() finishes with them before it returns.
        d.set<vmr::DoubleProperty *>("initial", &initial);
        // An empty vector leaves the parameter out altogether, which is not the same as passing a
        // property that is false everywhere.
        if (!start.fixed.empty())
          d.set<vmr::BooleanProperty *>("fixed", &fixed);
        d.set<std::string>("mode", start.mode);
        d.set<unsigned int>("threads", threads);
      },
      progress);
}

// The expected values are community numbers, not labels: label 7 on the chain comes out as 0.
// Numbers follow the order of the nodes, and a node no label reached gets a number of its own.
TEST(PluginStart, DirectedChainsFixedLabelsAndUnreachedNodes) {
  loadPlugin();
  // a -> b -> c -> d, a labelled and fixed.
  TestGraph chain = fresh(4);
  for (unsigned int i = 0; i < 3; ++i)
    chain.g->addEdge(node(i), node(i + 1));
  const Start along{{7, -1, -1, -1}, {true, false, false, false}, "out"};
  const Start against{{7, -1, -1, -1}, {true, false, false, false}, "in"};
  // Two triangles joined by an edge, one fixed node in each with another
  // label, and an isolated pair no label reaches.
  TestGraph two = fresh(8);
  for (auto [a, b] : {std::pair{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {4, 5}, {5, 3}, {6, 7}})
    two.g->addEdge(node(a), node(b));
  const Start apart{{1, -1, -1, -1, -1, 2, -1, -1},
                    {true, false, false, false, false, true, false, false}};
  // The same label fixed at both ends: one community.
  const Start together{{4, -1, -1, -1, -1, 4, -1, -1},
                       {true, false, false, false, false, true, false, false}};
  for (unsigned int seed : {1u, 2u, 3u, 4u})
    for (unsigned int threads : {1u, 2u, 3u, 8u}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << threads << " threads");
      const PluginOutcome out = runFrom(chain, seed, along, threads);
      ASSERT_TRUE(out.ran) << out.error;
      EXPECT_EQ(out.values, (std::vector<double>{0, 0, 0, 0}));
      EXPECT_TRUE(out.converged);
      // Under `in`, b counts c, c counts d and d counts nobody. The one label sits on a, which
      // none of them counts, so it never spreads and each node stays alone.
      EXPECT_EQ(runFrom(chain, seed, against, threads).values, (std::vector<double>{0, 1, 2, 3}));
      // The fixed labels 1 and 2 fill one triangle each and meet at the edge 2 - 3. Nodes 6 and 7
      // get 2 and 3, two numbers although an edge joins them, because unlabelled nodes do not form
      // a group.
      EXPECT_EQ(runFrom(two, seed, apart, threads).values,
                (std::vector<double>{0, 0, 0, 1, 1, 1, 2, 3}));
      // With label 4 on both triangles, the edge 2 - 3 connects them into one group, so the
      // numbers of nodes 6 and 7 move down to 1 and 2.
      EXPECT_EQ(runFrom(two, seed, together, threads).values,
                (std::vector<double>{0, 0, 0, 0, 0, 0, 1, 2}));
    }
}

TEST(PluginStart, BadStartsAreRefusedNamingTheNode) {
  loadPlugin();
  TestGraph t = fresh(4);
  t.g->addEdge(node(0), node(1));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Start start;
    const char *message;
  };
  // The -1 entries are valid and mean unlabelled, so in the second case node 1 passes and the
  // message must name node 2, which holds the NaN.
  const Case cases[] = {
      {{{0, 2.5, -1, -1}, {}},
       "node 1 has the initial label 2.5; labels are whole numbers >= 0 "
       "(negative: unlabelled)"},
      {{{0, -1, nan, -1}, {}},
       "node 2 has the initial label nan; labels are whole numbers >= 0 "
       "(negative: unlabelled)"},
      {{{0, -1, -1, -1}, {false, false, false, true}}, "node 3 is fixed but has no initial label"},
      {{{0, -1, -1, -1}, {}, "both"},
       "the parameter \"mode\" must be \"all\", \"out\" or \"in\", not \"both\""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(runFrom(t, 1, c.start, 1).error, c.message);
  // runFrom() always sets `initial`, so the case of `fixed` without it has to call runPlugin()
  // directly.
  vmr::BooleanProperty fixed(t.g);
  vmr::SimplePluginProgress progress;
  EXPECT_EQ(runPlugin(
                t.g, 1, [&](vmr::DataSet &d) { d.set<vmr::BooleanProperty *>("fixed", &fixed); },
                progress)
                .error,
            "the parameter \"fixed\" needs \"initial\": fixed nodes keep their initial label");
}

} // namespace
