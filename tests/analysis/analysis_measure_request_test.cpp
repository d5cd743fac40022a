// The measure request: what check() refuses before any graph exists, and
// what run() and the community check refuse once one does, on the built
// plug-ins ("Label Propagation" declares no parameter, "Parallel Label
// Propagation" declares "threads" and "weight") and the test plug-ins of
// the command line's suite ("Half Degree", "Refusing Measure", "Plain
// Algorithm").
#include "analysis/measure/MeasureRequest.h"
#include "analysis/measure/PluginCatalog.h"
#include "graphio/Hint.h"
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using vmr::analysis::MeasureError;
using vmr::analysis::MeasureFault;
using vmr::analysis::MeasureRequest;
using vmr::graphio::hint;
using vmr::graphio::Setting;

namespace {

const std::string parallel = "Parallel Label Propagation";

class MeasureRequestTest : public ::testing::Test {
protected:
  // Runs once before the suite's first test. The measures named below come from these two
  // directories, so the tests have to use this fixture.
  static void SetUpTestSuite() {
    vmr::analysis::loadPlugins({VEMORA_PLUGIN_BUILD_DIR, VEMORA_CLI_TEST_PLUGIN_DIR}, nullptr);
  }
};

// Fills in just the measure and its parameters; seed, threads and weights keep their defaults
// until a test sets them.
MeasureRequest request(const std::string &measure,
                       std::vector<vmr::analysis::MeasureParameter> parameters = {}) {
  MeasureRequest r;
  r.measure = measure;
  r.parameters = std::move(parameters);
  return r;
}

// One row of the table: what labels a failing case in the trace, and the other fields are the
// request and the fault and message it must give.
struct Refusal {
  const char *what;
  MeasureRequest request;
  MeasureFault fault;
  std::string message;
};

} // namespace

TEST_F(MeasureRequestTest, CheckRefusesWhatFailsWithoutTheGraph) {
  // The expected texts get their setting names from hint(), as the caller's wording may vary, so
  // the table does not repeat that wording.
  const std::string lists = "; " + hint(Setting::PluginList) + " lists each measure's parameters";
  MeasureRequest threadsToLp = request("Label Propagation");
  threadsToLp.threads = 2;
  MeasureRequest weightsToLp = request("Label Propagation");
  weightsToLp.weights = true;
  // 5000 fits an unsigned int and so passes the range check; it is the measure itself that refuses
  // it, with its own limit of 1024.
  MeasureRequest tooManyThreads = request(parallel);
  tooManyThreads.threads = 5000;
  // The thread count is given both as a parameter and through the field below. The two agree on 2,
  // yet giving it twice is refused.
  MeasureRequest twice = request(parallel, {{"threads", 2LL}});
  twice.threads = 2;
  // The value's type matters as much as its size: 2LL is a whole number, while 2.0 is a real and
  // is refused for a count. The range cases lie one step outside either end: -1, and 4294967296,
  // which is 2^32.
  const std::vector<Refusal> cases = {
      {"unknown measure", request("Label Propagatio"), MeasureFault::NotLoaded,
       "no plug-in named 'Label Propagatio' is loaded; did you mean 'Label Propagation'? (" +
           hint(Setting::PluginList) + " lists those that are)"},
      {"not a measure", request("Plain Algorithm"), MeasureFault::NotAMeasure,
       "'Plain Algorithm' is a plug-in of the category 'Algorithm', not a measure"},
      {"threads to a measure without them", threadsToLp, MeasureFault::UndeclaredParameter,
       "'Label Propagation' declares no parameter 'threads' of type unsigned int or int (" +
           hint(Setting::Parameter, "threads") + ")" + lists},
      {"weights to a measure without them", weightsToLp, MeasureFault::UndeclaredParameter,
       "'Label Propagation' declares no parameter 'weight' of type DoubleProperty (" +
           hint(Setting::Parameter, "weight") + ")" + lists},
      {"undeclared parameter", request(parallel, {{"rounds", 3LL}}),
       MeasureFault::UndeclaredParameter,
       "'" + parallel + "' declares no parameter 'rounds' (" + hint(Setting::Parameter, "rounds") +
           ")" + lists},
      {"text for a count", request(parallel, {{"threads", std::string("two")}}),
       MeasureFault::WrongType,
       "'" + parallel + "' takes a whole number for its parameter 'threads' (unsigned int)"},
      {"real for a count", request(parallel, {{"threads", 2.0}}), MeasureFault::WrongType,
       "'" + parallel + "' takes a whole number for its parameter 'threads' (unsigned int)"},
      {"count for weights", request(parallel, {{"weight", 1LL}}), MeasureFault::WrongType,
       "'" + parallel +
           "' takes true or false (whether to hand it the graph's edge weights) for its "
           "parameter 'weight' (DoubleProperty)"},
      {"negative count", request(parallel, {{"threads", -1LL}}), MeasureFault::OutOfRange,
       "the parameter 'threads' must be from 0 to 4294967295 ('" + parallel +
           "' declares it an unsigned int)"},
      {"count beyond unsigned int", request(parallel, {{"threads", 4294967296LL}}),
       MeasureFault::OutOfRange,
       "the parameter 'threads' must be from 0 to 4294967295 ('" + parallel +
           "' declares it an unsigned int)"},
      {"threads above the measure's limit", tooManyThreads, MeasureFault::Refused,
       "'" + parallel +
           "' refused the graph: the parameter \"threads\" is 5000; at most 1024 threads"},
      {"the same parameter twice", twice, MeasureFault::WrongType,
       "the parameter 'threads' of '" + parallel + "' is given twice"},
      {"what the measure reports back", request(parallel, {{"passes", 3LL}}),
       MeasureFault::WrongType,
       "'passes' is what '" + parallel + "' reports back, not a parameter it takes"},
      {"a parameter of another type than asked for",
       request(parallel, {{"max_passes", 3LL, {"double"}}}), MeasureFault::UndeclaredParameter,
       "'" + parallel + "' declares no parameter 'max_passes' of type double (" +
           hint(Setting::Parameter, "max_passes") + ")" + lists},
  };
  for (const Refusal &c : cases) {
    SCOPED_TRACE(c.what);
    // Another type of exception is not caught here and fails the test. ADD_FAILURE() does not
    // throw, so after a wrongly accepted request the loop goes on to the next case.
    try {
      c.request.check();
      ADD_FAILURE() << "accepted";
    } catch (const MeasureError &e) {
      EXPECT_EQ(e.what(), c.message);
      EXPECT_EQ(e.fault(), c.fault);
    }
  }
}

TEST_F(MeasureRequestTest, CheckAcceptsWhatTheMeasureTakes) {
  MeasureRequest full = request(parallel);
  // Exactly the measure's limit, the largest count it still accepts.
  full.threads = 1024;
  full.weights = true;
  EXPECT_NO_THROW(full.check());
  // Whole numbers and bools as the declared types take them.
  EXPECT_NO_THROW(request(parallel, {{"threads", 0LL}, {"weight", false}}).check());
  EXPECT_NO_THROW(request("Label Propagation").check());
  // A measure that refuses every empty graph is asked about the real one
  // only: its refusal says nothing about the parameters yet.
  EXPECT_NO_THROW(request("Refusing Measure").check());
}

TEST_F(MeasureRequestTest, RunGivesTheValuesAndTheSeed) {
  // A triangle and a separate pair. Labels cannot pass between components, so nodes 0 to 2 and
  // nodes 3 and 4 must end up in different communities.
  auto graph = clitest::edgeList("a b\nb c\nc a\nd e\n");
  MeasureRequest r = request(parallel);
  r.seed = 7;
  r.threads = 2;
  // Nothing here depends on the graph yet; run() then gets a request whose parameters are known to
  // fit the measure.
  r.check();
  vmr::analysis::MeasureResult result = r.run(graph);
  EXPECT_EQ(result.seed, 7u);
  ASSERT_EQ(result.values.size(), 5u);
  vmr::analysis::Communities communities = result.communities(graph);
  EXPECT_EQ(communities.count(), 2u);
  // The communities are numbered from 0 in the order of their first node, whatever labels the
  // measure gave them.
  EXPECT_EQ(communities.of, (std::vector<unsigned int>{0, 0, 0, 1, 1}));
  EXPECT_EQ(result.statistics(graph).communities, 2u);
  // What the measure reports back, in its declaration order.
  ASSERT_EQ(result.reported.size(), 2u);
  EXPECT_EQ(result.reported[0].first, "passes");
  // The number of passes is the measure's own affair, so the test asks for at least one instead of
  // an exact count.
  EXPECT_GE(std::get<long long>(result.reported[0].second), 1);
  EXPECT_EQ(result.reported[1],
            (std::pair<std::string, vmr::analysis::ParameterValue>{"converged", true}));
  // The same seed, the same answer.
  EXPECT_EQ(r.run(graph).values, result.values);
}

TEST_F(MeasureRequestTest, RunRefusesWhatTheGraphDoesNotHold) {
  auto unweighted = clitest::edgeList("a b\nb c\n");
  // The measure declares "weight", so check() accepts this request. That the edges carry no
  // weights shows once run() has the graph.
  MeasureRequest weighted = request(parallel);
  weighted.weights = true;
  weighted.check();
  try {
    weighted.run(unweighted);
    ADD_FAILURE() << "ran without weights";
  } catch (const MeasureError &e) {
    EXPECT_EQ(e.fault(), MeasureFault::NoWeights);
    EXPECT_EQ(e.parameter(), "weight");
  }

  // The loop on c counts twice for its degree. The degrees are 1, 2 and 3, and their halves 0.5, 1
  // and 1.5.
  auto path = clitest::edgeList("a b\nb c\nc c\n");
  vmr::analysis::MeasureResult half = request("Half Degree").run(path);
  EXPECT_EQ(half.values, (std::vector<double>{0.5, 1, 1.5}));
  // Both a and c have fractional values; the first index, 0, is reported, and the message below
  // names node a accordingly.
  EXPECT_EQ(half.firstNonCommunity(), std::optional<std::size_t>(0));
  try {
    // run() hands out the fractional values without complaint. The refusal comes with the step
    // that reads them as communities.
    half.communities(path);
    ADD_FAILURE() << "0.5 taken as a community";
  } catch (const MeasureError &e) {
    EXPECT_EQ(e.fault(), MeasureFault::NotCommunities);
    EXPECT_EQ(std::string(e.what()),
              "'Half Degree' gave node 'a' the value 0.5, not a community number (" +
                  hint(Setting::AnyMeasure) + " writes any measure)");
  }

  // The same request passes check() in the test above. With a real graph the measure's refusal
  // counts, and its own words end the message.
  try {
    request("Refusing Measure").run(path);
    ADD_FAILURE() << "not refused";
  } catch (const MeasureError &e) {
    EXPECT_EQ(e.fault(), MeasureFault::Refused);
    EXPECT_EQ(std::string(e.what()),
              "'Refusing Measure' refused the graph: graphs are not welcome");
  }
}
