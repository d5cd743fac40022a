// The command line as a user types it: every option works before or after
// the positional arguments, with the same outcome and its own effect;
// --plugins takes one value per use; a mistyped command or measure name is
// answered with the closest one, and a usage error keeps a usage status.
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

using clitest::Outcome;
using clitest::readFile;
using clitest::TempDir;
using clitest::vemora;
using clitest::writeFile;

namespace {

// The macros must expand to string literals, since the path after the first one is joined to it at
// compile time.
const std::string karate = VEMORA_SOURCE_DIR "/examples/karate.edges";
const std::string testPlugins = VEMORA_CLI_TEST_PLUGIN_DIR;
const std::string builtPlugins = VEMORA_PLUGIN_BUILD_DIR;

// The inputs every run finds in its directory.
void writeInputs(const TempDir &dir) {
  // The graph is copied in under a short relative name, so that messages can be compared with a
  // fixed "k.edges" and each run works on its own copy.
  writeFile(dir.path("k.edges"), readFile(karate));
  // A GML graph under a name that does not say so.
  writeFile(dir.path("g.data"), "graph [\n node [ id 1 label \"alpha\" ]\n node [ id 2 label "
                                "\"beta\" ]\n edge [ source 1 target 2 ]\n]\n");
  // A weight that is no weight: refused when weights are read, else noted.
  writeFile(dir.path("w.gml"),
            "graph [\n node [ id 1 ]\n edge [ source 1 target 1 weight -1 ]\n]\n");
  // A ground truth for the karate club: odd and even members.
  std::string truth = "node\tcommunity\n";
  // The names 0 to 33 have to be the node names of the karate graph, because the same table serves
  // as --truth and as --initial. It holds two communities of 17 members each.
  for (int i = 0; i < 34; ++i)
    truth += std::to_string(i) + "\t" + std::to_string(i % 2) + "\n";
  writeFile(dir.path("truth.tsv"), truth);
  // An edge list whose first line is a header, and one that reads as CSV
  // unless told that its names hold commas.
  writeFile(dir.path("h.edges"), "from to\na b\nc a\n");
  writeFile(dir.path("d.edges"), "a,b c,d\nc,d e\n");
  // The second line is an edge from a node '#x' or a comment, depending on how comments are read;
  // the Comments row looks for that node in the output.
  writeFile(dir.path("c.edges"), "a b\n#x b\n");
}

// Standard error without the two time lines, which differ from run to run.
std::string withoutTimes(const std::string &err) {
  std::string out;
  std::size_t at = 0;
  while (at < err.size()) {
    std::size_t end = err.find('\n', at);
    // The newline stays with its line, so the kept lines join up unchanged. The test for npos
    // matters: npos + 1 wraps to 0, which would send the loop back to the start of a text whose
    // last line has no newline.
    end = end == std::string::npos ? err.size() : end + 1;
    std::string line = err.substr(at, end - at);
    // rfind with position 0 can match only at the very start, so this asks whether the line begins
    // with the key. A line that has "run time:" further in is kept.
    if (line.rfind("read time:", 0) != 0 && line.rfind("run time:", 0) != 0)
      out += line;
    at = end;
  }
  return out;
}

// What a run leaves: its outcome and every file of its directory.
struct Result {
  Outcome outcome;
  // File name to whole content. The inputs are in here as well, so comparing two results also
  // shows whether a run altered one of them.
  std::map<std::string, std::string> files;
};

// Every run gets a fresh directory with the same inputs, so no run can see the output of an
// earlier one. The files are read into memory before the directory object goes out of scope.
Result runIn(const std::vector<std::string> &args) {
  TempDir dir;
  writeInputs(dir);
  Result r{vemora(dir, args), {}};
  for (const std::string &name : dir.entries())
    r.files[name] = readFile(dir.path(name));
  return r;
}

// Gives the whole line that begins with the key and a colon, without its newline, or "" if there
// is none. Callers use the empty string as the sign that the summary lacks the figure.
std::string summaryLine(const std::string &err, const std::string &key) {
  // The newline in front ties the key to the start of a line, so "seed" is not found inside a
  // longer key that ends in it. The first line of the text has no newline before it and is tried
  // separately.
  std::size_t at = err.find("\n" + key + ":");
  if (at == std::string::npos && err.rfind(key + ":", 0) == 0)
    at = 0;
  else if (at != std::string::npos)
    ++at;
  // After a match behind a newline, at has been moved one on, to the key itself; npos is left
  // alone above, so it still means not found here.
  if (at == std::string::npos)
    return "";
  std::size_t end = err.find('\n', at);
  // With no newline after the key, end is npos and the length is larger than what remains; substr
  // then stops at the end of the text.
  return err.substr(at, end - at);
}

// One row of the order table. The last two members have defaults, so most rows end after effect; a
// row that sets runToo has to spell out input too.
struct OptionCase {
  // Becomes part of the test's name, so it has to be unique in the table and made of letters and
  // digits only.
  const char *label;
  std::vector<std::string> option; // the option and its value(s), kept together
  // Checks what the option did, on the first order alone. The flag says which command ran, since
  // `run` lacks some of the parameters and names its value column differently.
  std::function<void(const Result &, bool run)> effect;
  std::string input = "k.edges";
  // When false, the row is tried with `communities` only, and it does not count as covering the
  // option for `run`.
  bool runToo = true; // also an option of `vemora run`
};

class OptionAnywhere : public ::testing::TestWithParam<OptionCase> {};

// Every place the option can stand, for `communities` and for `run`: before
// and after INPUT (and ALGORITHM). A fixed seed after INPUT makes the runs
// comparable unless the option is the seed itself.
std::vector<std::vector<std::string>> placements(const OptionCase &c, bool run) {
  // The option is searched for anywhere in the row's words, so a row that brings its own --seed
  // gets no second one. Every other row runs with seed 3, which the checks of s.json rely on.
  std::vector<std::string> seed;
  if (std::find(c.option.begin(), c.option.end(), "--seed") == c.option.end())
    seed = {"--seed", "3"};
  // Each positional is a list of one word, so that it can be inserted the same way as the option.
  // "Label Propagation" is a single argument, space included.
  std::vector<std::vector<std::string>> positionals =
      run ? std::vector<std::vector<std::string>>{{"run"}, {"Label Propagation"}, {c.input}}
          : std::vector<std::vector<std::string>>{{"communities"}, {c.input}};
  std::vector<std::vector<std::string>> out;
  // Position 0 would put the option before the command's own name, so counting starts at 1. That
  // makes two orders for `communities` and three for `run`: before ALGORITHM, between ALGORITHM
  // and INPUT, and after INPUT.
  for (std::size_t at = 1; at <= positionals.size(); ++at) {
    std::vector<std::string> args;
    for (std::size_t i = 0; i < positionals.size(); ++i) {
      // The option and its values go in as one block and are never split. With "-o r.tsv" and at =
      // 1 the result is: communities -o r.tsv k.edges --seed 3.
      if (i == at)
        args.insert(args.end(), c.option.begin(), c.option.end());
      args.insert(args.end(), positionals[i].begin(), positionals[i].end());
    }
    // The loop only inserts in front of a positional, so the place behind the last one needs this
    // step of its own.
    if (at == positionals.size())
      args.insert(args.end(), c.option.begin(), c.option.end());
    args.insert(args.end(), seed.begin(), seed.end());
    out.push_back(args);
  }
  return out;
}

// Text for failure messages only: words are parted by spaces without quotes, so an argument that
// holds a space can't be told from two.
std::string joined(const std::vector<std::string> &args) {
  std::string text;
  for (const std::string &a : args)
    text += (text.empty() ? "" : " ") + a;
  return text;
}

// The first order is judged by the row's effect and the others by equality with the first, so an
// effect shown once holds for every place. Failing runs are compared in the same way, by status
// and message.
TEST_P(OptionAnywhere, GivesTheSameOutcomeBeforeOrAfterThePositionals) {
  const OptionCase &c = GetParam();
  for (bool run : {false, true}) {
    if (run && !c.runToo)
      continue;
    std::vector<std::vector<std::string>> orders = placements(c, run);
    Result first = runIn(orders[0]);
    // Stays in force for the rest of this pass, so a failure in a later order shows both command
    // lines, the reference and the one that differs.
    SCOPED_TRACE(joined(orders[0]));
    c.effect(first, run);
    for (std::size_t i = 1; i < orders.size(); ++i) {
      SCOPED_TRACE(joined(orders[i]));
      Result other = runIn(orders[i]);
      // The status is compared before the streams, with the other run's standard error as the
      // explanation if it differs.
      EXPECT_EQ(other.outcome.status, first.outcome.status) << other.outcome.err;
      EXPECT_EQ(other.outcome.out, first.outcome.out);
      EXPECT_EQ(withoutTimes(other.outcome.err), withoutTimes(first.outcome.err));
      // Has to come before the loop below, whose lookup by [] adds an empty entry for a missing
      // name. With equal counts, a file under another name then shows up as a difference in
      // content.
      ASSERT_EQ(other.files.size(), first.files.size());
      for (const auto &[name, content] : first.files) {
        // Only the content is left out; the count above still includes the file.
        if (name == "s.json") // holds the times
          continue;
        EXPECT_EQ(other.files[name], content) << name;
      }
    }
  }
}

// The header of the value column, which is how the checks tell from the output that the right
// command answered.
const char *column(bool run) {
  return run ? "value" : "community";
}

// Every option of `communities` and `run` has a row (checked below).
const std::vector<OptionCase> optionCases = {OptionCase{
                                                 "Output",
                                                 {"-o", "r.tsv"},
                                                 [](const Result &r, bool run) {
                                                   EXPECT_EQ(r.outcome.status, 0) << r.outcome.err;
                                                   EXPECT_EQ(r.outcome.out, "");
                                                   // The ending .tsv gives a table separated by tabs,
                                                   // and standard output stays empty once a file is
                                                   // named.
                                                   EXPECT_EQ(
                                                       r.files.at("r.tsv").rfind(
                                                           std::string("node\t") + column(run), 0),
                                                       0u);
                                                 }},
                                             OptionCase{"OutputLong",
                                                        {"--output", "r.csv"},
                                                        [](const Result &r, bool run) {
                                                          // The ending .csv alone switches the separator to a
                                                          // comma; no --format is given in this row.
                                                          EXPECT_EQ(r.files.at("r.csv").rfind(
                                                                        std::string("node,") +
                                                                            column(run),
                                                                        0),
                                                                    0u);
                                                        }},
                                             OptionCase{
                                                 "Format",
                                                 {"--format", "json"},
                                                 [](const Result &r, bool) {
                                                   // One entry for each of the 34 nodes, with no header
                                                   // or wrapper counted among them.
                                                   EXPECT_EQ(
                                                       nlohmann::json::parse(r.outcome.out).size(),
                                                       34u);
                                                 }},
                                             OptionCase{
                                                 "InputFormat",
                                                 {"--input-format", "gml"},
                                                 [](const Result &r, bool run) {
                                                   EXPECT_EQ(r.outcome.status, 0) << r.outcome.err;
                                                   std::string head =
                                                       std::string("node\t") + column(run) + "\n";
                                                   // The first data row starts with the label "alpha"
                                                   // and not with the id 1, which shows that the file
                                                   // was read as GML although its name ends in .data.
                                                   EXPECT_EQ(
                                                       r.outcome.out.rfind(head + "alpha\t", 0), 0u)
                                                       << r.outcome.out;
                                                 },
                                                 "g.data"},
                                             OptionCase{
                                                 "Weights",
                                                 {"--weights"},
                                                 // communities' default measure reads weights (and
                                                 // refuses the file's negative one); run's "Label
                                                 // Propagation" has none.
                                                 [](const Result &r, bool run) {
                                                   // Both commands fail, for different reasons and with
                                                   // different statuses: 2 for an input that can't be
                                                   // accepted, 3 for a measure that can't do what was
                                                   // asked. The bad edge is on the third line of w.gml.
                                                   if (!run) {
                                                     EXPECT_EQ(r.outcome.status, 2);
                                                     EXPECT_EQ(r.outcome.err,
                                                               "vemora: w.gml:3: edge weight '-1' "
                                                               "is not a finite number >= 0\n");
                                                     return;
                                                   }
                                                   // The file's bad weight is not what gets reported
                                                   // here: the measure's missing parameter is.
                                                   EXPECT_EQ(r.outcome.status, 3);
                                                   EXPECT_EQ(r.outcome.err,
                                                             "vemora: 'Label Propagation' declares "
                                                             "no parameter 'weight' of "
                                                             "type DoubleProperty (--weights); "
                                                             "'vemora plugins' lists each "
                                                             "measure's parameters\n");
                                                 },
                                                 "w.gml"},
                                             OptionCase{"Threads",
                                                        {"--threads", "2"},
                                                        [](const Result &r, bool run) {
                                                          if (!run) {
                                                            EXPECT_EQ(r.outcome.status, 0)
                                                                << r.outcome.err;
                                                            EXPECT_EQ(r.outcome.out.rfind(
                                                                          "node\tcommunity\n", 0),
                                                                      0u);
                                                            return;
                                                          }
                                                          // The message lists both accepted types, since a
                                                          // measure may declare its thread count as unsigned
                                                          // int or as int.
                                                          EXPECT_EQ(r.outcome.status, 3);
                                                          EXPECT_EQ(
                                                              r.outcome.err,
                                                              "vemora: 'Label Propagation' "
                                                              "declares no parameter 'threads' of "
                                                              "type unsigned int or int "
                                                              "(--threads); 'vemora plugins' lists "
                                                              "each measure's parameters\n");
                                                        }},
                                             OptionCase{"Delimiter",
                                                        {"--delimiter", "space"},
                                                        [](const Result &r, bool) {
                                                          EXPECT_EQ(r.outcome.status, 0)
                                                              << r.outcome.err;
                                                          // With a space as the delimiter the commas belong to
                                                          // the names, so the nodes are 'a,b', 'c,d' and 'e',
                                                          // and the first of them has a row of its own.
                                                          EXPECT_NE(r.outcome.out.find("\na,b\t"),
                                                                    std::string::npos)
                                                              << r.outcome.out;
                                                        },
                                                        "d.edges"},
                                             OptionCase{"Comments",
                                                        {"--comments", "all"},
                                                        [](const Result &r, bool) {
                                                          EXPECT_EQ(r.outcome.status, 0)
                                                              << r.outcome.err;
                                                          // The line "#x b" has to be skipped as a comment, so
                                                          // no row for a node '#x' may appear.
                                                          EXPECT_EQ(r.outcome.out.find("\n#x\t"),
                                                                    std::string::npos)
                                                              << r.outcome.out;
                                                        },
                                                        "c.edges"},
                                             OptionCase{"Header",
                                                        {"--header"},
                                                        [](const Result &r, bool) {
                                                          EXPECT_EQ(r.outcome.status, 0)
                                                              << r.outcome.err;
                                                          // The first line, "from to", must not become an
                                                          // edge, so there is no node named 'from'.
                                                          EXPECT_EQ(r.outcome.out.find("\nfrom\t"),
                                                                    std::string::npos)
                                                              << r.outcome.out;
                                                          // The user has settled the question, so standard
                                                          // error must not speak of a header at all.
                                                          EXPECT_EQ(r.outcome.err.find("header"),
                                                                    std::string::npos)
                                                              << r.outcome.err;
                                                        },
                                                        "h.edges"},
                                             OptionCase{"NoHeader",
                                                        {"--no-header"},
                                                        [](const Result &r, bool) {
                                                          EXPECT_EQ(r.outcome.status, 0)
                                                              << r.outcome.err;
                                                          // The opposite of the row above on the same file:
                                                          // "from to" is now an ordinary edge and 'from' is a
                                                          // node.
                                                          EXPECT_NE(r.outcome.out.find("\nfrom\t"),
                                                                    std::string::npos)
                                                              << r.outcome.out;
                                                        },
                                                        "h.edges"},
                                             OptionCase{"Seed",
                                                        {"--seed", "7"},
                                                        [](const Result &r, bool) {
                                                          // The whole line is compared, padding included, so a
                                                          // change in the summary's alignment has to be made
                                                          // here too. The 7 can only come from the option, as
                                                          // placements adds no seed to this row.
                                                          EXPECT_EQ(
                                                              summaryLine(r.outcome.err, "seed"),
                                                              "seed:               7");
                                                        }},
                                             OptionCase{"Quiet",
                                                        {"-q"},
                                                        [](const Result &r, bool) {
                                                          EXPECT_EQ(r.outcome.status, 0);
                                                          // Not even the summary is left on standard error;
                                                          // the table still goes to standard output, which
                                                          // this row leaves unchecked.
                                                          EXPECT_EQ(r.outcome.err, "");
                                                        }},
                                             OptionCase{"QuietLong",
                                                        {"--quiet"},
                                                        [](const Result &r, bool) {
                                                          EXPECT_EQ(r.outcome.err, "");
                                                        }},
                                             // The default measure takes them; run's "Label
                                             // Propagation" does not.
                                             OptionCase{"MaxPasses",
                                                        {"--max-passes", "1"},
                                                        [](const Result &r, bool run) {
                                                          // Status 3 from `run` is the expected answer and not
                                                          // a gap in the table: its measure declares no such
                                                          // parameter, and the refusal has to be the same in
                                                          // every place.
                                                          EXPECT_EQ(r.outcome.status, run ? 3 : 0)
                                                              << r.outcome.err;
                                                          if (!run) {
                                                            // The limit must show in the figures, not merely be
                                                            // accepted: exactly one pass is reported.
                                                            EXPECT_EQ(summaryLine(r.outcome.err,
                                                                                  "passes"),
                                                                      "passes:             1");
                                                          }
                                                        }},
                                             OptionCase{
                                                 "Variant",
                                                 {"--variant", "retention"},
                                                 [](const Result &r, bool run) {
                                                   EXPECT_EQ(r.outcome.status, run ? 3 : 0)
                                                       << r.outcome.err;
                                                   if (run) {
                                                     // Only the telling part of the message is looked
                                                     // for, as the full wording is already pinned by the
                                                     // Weights and Threads rows.
                                                     EXPECT_NE(
                                                         r.outcome.err.find(
                                                             "declares no parameter 'variant'"),
                                                         std::string::npos);
                                                   }
                                                 }},
                                             OptionCase{"Initial",
                                                        {"--initial", "truth.tsv"},
                                                        [](const Result &r, bool run) {
                                                          // The table gives a starting community to each of
                                                          // the 34 nodes. Only acceptance is checked, as the
                                                          // resulting communities depend on the measure.
                                                          EXPECT_EQ(r.outcome.status, run ? 3 : 0)
                                                              << r.outcome.err;
                                                        }},
                                             OptionCase{"Fixed",
                                                        {"--fixed", "--initial", "truth.tsv"},
                                                        [](const Result &r, bool run) {
                                                          // --fixed comes with the --initial it is used with,
                                                          // and the block moves as a whole. The row counts for
                                                          // --fixed alone, because coverage looks at the first
                                                          // word; --initial has the row above.
                                                          EXPECT_EQ(r.outcome.status, run ? 3 : 0)
                                                              << r.outcome.err;
                                                        }},
                                             OptionCase{"Mode",
                                                        {"--mode", "out"},
                                                        [](const Result &r, bool run) {
                                                          EXPECT_EQ(r.outcome.status, run ? 3 : 0)
                                                              << r.outcome.err;
                                                          if (!run) {
                                                            // An option without effect on this input is accepted
                                                            // with a note and status 0, so the user learns that
                                                            // the direction was not used.
                                                            EXPECT_NE(
                                                                r.outcome.err.find(
                                                                    "k.edges: note: the graph is "
                                                                    "undirected; --mode "
                                                                    "out is ignored"),
                                                                std::string::npos)
                                                                << r.outcome.err;
                                                          }
                                                        }},
                                             OptionCase{
                                                 "Runs",
                                                 {"--runs", "3"},
                                                 [](const Result &r, bool) {
                                                   EXPECT_EQ(r.outcome.status, 0) << r.outcome.err;
                                                   // Several runs add a third column. The newline at
                                                   // the end of the expected header makes sure that
                                                   // nothing follows it.
                                                   EXPECT_EQ(r.outcome.out.rfind(
                                                                 "node\tcommunity\tstability\n", 0),
                                                             0u);
                                                 },
                                                 "k.edges",
                                                 false},
                                             OptionCase{
                                                 "NoSync",
                                                 {"--no-sync", "--summary-json", "s.json"},
                                                 [](const Result &r, bool) {
                                                   // --no-sync leaves no trace in the results, so the
                                                   // check is that the run succeeds and its summary
                                                   // file is still written. The 3 is the seed added by
                                                   // placements.
                                                   EXPECT_EQ(r.outcome.status, 0) << r.outcome.err;
                                                   EXPECT_EQ(nlohmann::json::parse(
                                                                 r.files.at("s.json"))["seed"],
                                                             3);
                                                 }},
                                             OptionCase{"SummaryJson",
                                                        {"--summary-json", "s.json"},
                                                        [](const Result &r, bool) {
                                                          // The 3 is the seed that placements adds, which
                                                          // shows that the file describes this very run.
                                                          EXPECT_EQ(
                                                              nlohmann::json::parse(
                                                                  r.files.at("s.json"))["seed"],
                                                              3);
                                                        }},
                                             // One directory that lacks the default measure: the
                                             // defaults are replaced, and INPUT after it is not
                                             // taken for a second directory.
                                             OptionCase{
                                                 "PluginsReplaceTheDefaults",
                                                 {"--plugins", testPlugins},
                                                 [](const Result &r, bool run) {
                                                   EXPECT_EQ(r.outcome.status, 3);
                                                   // The name in the message is the measure each
                                                   // command looked for: 'Parallel Label Propagation'
                                                   // as the default of `communities`, 'Label
                                                   // Propagation' as typed for `run`. Had INPUT been
                                                   // taken for a directory, another error would stand
                                                   // here.
                                                   EXPECT_EQ(
                                                       r.outcome.err,
                                                       std::string("vemora: no plug-in named '") +
                                                           (run ? "" : "Parallel ") +
                                                           "Label Propagation' is loaded ('vemora "
                                                           "plugins' lists those that are)\n");
                                                 }},
                                             OptionCase{"PluginsTwice",
                                                        {"--plugins", testPlugins,
                                                         "--plugins", builtPlugins},
                                                        [](const Result &r, bool) {
                                                          // The first directory lacks the default measure, as
                                                          // the row above shows, so success means that the
                                                          // second use was added and not dropped.
                                                          EXPECT_EQ(r.outcome.status, 0)
                                                              << r.outcome.err;
                                                        }},
                                             OptionCase{"Algorithm",
                                                        {"--algorithm", "Half Degree", "--plugins",
                                                         testPlugins},
                                                        [](const Result &r, bool) {
                                                          EXPECT_EQ(r.outcome.status, 3);
                                                          // The error speaks of what the measure gave for a
                                                          // node, so 'Half Degree' was found in the given
                                                          // directory and did run; it is the result that
                                                          // `communities` turned down. A measure that wasn't
                                                          // found would read "no plug-in named".
                                                          EXPECT_NE(r.outcome.err.find(
                                                                        "'Half Degree' gave node"),
                                                                    std::string::npos)
                                                              << r.outcome.err;
                                                        },
                                                        "k.edges",
                                                        false},
                                             OptionCase{"Truth",
                                                        {"--truth", "truth.tsv"},
                                                        [](const Result &r, bool) {
                                                          EXPECT_EQ(r.outcome.status, 0)
                                                              << r.outcome.err;
                                                          // summaryLine gives "" for a missing line, so each
                                                          // of these two checks only asks that the figure is
                                                          // there, not what its value is.
                                                          EXPECT_NE(summaryLine(r.outcome.err,
                                                                                "NMI to truth"),
                                                                    "")
                                                              << r.outcome.err;
                                                          EXPECT_NE(summaryLine(r.outcome.err,
                                                                                "ARI to truth"),
                                                                    "")
                                                              << r.outcome.err;
                                                        },
                                                        "k.edges",
                                                        false},
                                             OptionCase{
                                                 "SeveralTogether",
                                                 {"--format", "csv", "-o", "r.out",
                                                  "--input-format", "edgelist", "--summary-json",
                                                  "s.json", "--plugins", builtPlugins, "-q"},
                                                 [](const Result &r, bool) {
                                                   EXPECT_EQ(r.outcome.status, 0) << r.outcome.err;
                                                   // Joining the two streams checks both at once: the
                                                   // table went to r.out and -q silenced the rest.
                                                   EXPECT_EQ(r.outcome.out + r.outcome.err, "");
                                                   // The ending .out says nothing about a format, so
                                                   // the absence of tabs shows that --format decided
                                                   // it.
                                                   EXPECT_EQ(r.files.at("r.out").find('\t'),
                                                             std::string::npos);
                                                   // -q silences the terminal but must not suppress a
                                                   // summary file that was asked for.
                                                   EXPECT_EQ(r.files.count("s.json"), 1u);
                                                 }}};

// The name function puts the label in place of a running number, so a failing test names the
// option.
INSTANTIATE_TEST_SUITE_P(Options, OptionAnywhere, ::testing::ValuesIn(optionCases),
                         [](const ::testing::TestParamInfo<OptionCase> &info) {
                           return std::string(info.param.label);
                         });

// The names of the options a command's --help lists, but the help flags.
std::vector<std::string> helpOptions(const std::string &command) {
  // Reads the options from the program's own help, so that the test below notices a new one
  // without being told.
  TempDir dir;
  std::string help = vemora(dir, {command, "--help"}).out;
  std::vector<std::string> names;
  // Matches a line with exactly two spaces before the option, an optional short form with its
  // comma, and a long form. Continued descriptions are indented deeper and don't match. An option
  // with only a short form would not be found either.
  static const std::regex option("^  (-\\w,)?(--[\\w-]+)");
  std::smatch m;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);)
    if (std::regex_search(line, m, option) && m[2] != "--help" && m[2] != "--help-all") {
      // The short form is captured with its comma: "-o," is cut to "-o" and listed before
      // "--output" as a name of its own.
      if (m[1].matched)
        names.push_back(m[1].str().substr(0, m[1].length() - 1));
      names.push_back(m[2]);
    }
  return names;
}

// Adding an option to either command makes this fail until optionCases has a row that begins with
// it. Short and long forms count separately, which is why -o and --output, or -q and --quiet, have
// two rows.
TEST(CommandLine, EveryOptionOfTheHelpHasARowInTheOrderTable) {
  for (const char *command : {"communities", "run"}) {
    std::vector<std::string> names = helpOptions(command);
    // Guards against an empty pass: if the layout of the help changed and the pattern found
    // nothing, the loop below would have nothing to check and would succeed.
    EXPECT_GE(names.size(), 8u) << command;
    for (const std::string &name : names) {
      bool covered = false;
      // Only the first word of a row counts, so the --summary-json inside the NoSync row covers
      // nothing. For `run`, a row marked as `communities` only is passed over; the letter 'c'
      // tells the two commands apart.
      for (const OptionCase &c : optionCases)
        covered = covered || (c.option[0] == name && (c.runToo || command[0] == 'c'));
      EXPECT_TRUE(covered) << "no row of optionCases puts " << command << " " << name
                           << " before and after the positionals";
    }
  }
}

TEST(CommandLine, PluginsListingOptionsInEitherOrder) {
  // The command and the option share the word "plugins", and the option is given twice; both
  // directories have to be in the listing wherever --json stands.
  Result a = runIn({"plugins", "--json", "--plugins", builtPlugins, "--plugins", testPlugins});
  Result b = runIn({"plugins", "--plugins", builtPlugins, "--plugins", testPlugins, "--json"});
  // An assertion, because parsing the output of a failed run as JSON would throw and hide the real
  // error.
  ASSERT_EQ(a.outcome.status, 0) << a.outcome.err;
  EXPECT_EQ(nlohmann::json::parse(a.outcome.out).size(),
            7u); // two built modules, five test plug-ins
  EXPECT_EQ(b.outcome.status, 0);
  EXPECT_EQ(b.outcome.out, a.outcome.out);
}

struct UsageError {
  const char *label;
  std::vector<std::string> args;
  int status;
  // Compared as a whole, so an extra line or a missing hint fails too.
  std::string err; // whole standard error
};

class CommandLineUsage : public ::testing::TestWithParam<UsageError> {};

// The run is refused before any work is done, so standard output has to stay empty.
TEST_P(CommandLineUsage, NamesWhatWasMeantAndKeepsAUsageStatus) {
  TempDir dir;
  writeInputs(dir);
  Outcome r = vemora(dir, GetParam().args);
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_EQ(r.err, GetParam().err);
  EXPECT_EQ(r.out, "");
}

// The closing line that every message in the table below ends with, kept in one place.
const std::string more = "Run with --help or --help-all for more information.\n";

// A near miss gets one suggestion, a word like "paint" the list of all commands, and both keep
// status 109. A second path after one --plugins is an unexpected argument, not a second directory;
// this is what lets INPUT follow the option's value.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineUsage,
    ::testing::Values(
        UsageError{"CommandMistyped",
                   {"comunities", "k.edges"},
                   109,
                   "unknown command 'comunities'; did you mean 'communities'?\n" + more},
        UsageError{"CommandSingular",
                   {"plugin"},
                   109,
                   "unknown command 'plugin'; did you mean 'plugins'?\n" + more},
        UsageError{"CommandInCapitals",
                   {"RUN", "Label Propagation", "k.edges"},
                   109,
                   "unknown command 'RUN'; did you mean 'run'?\n" + more},
        UsageError{"CommandAfterAnOption",
                   {"--verbose", "comunities"},
                   109,
                   "unknown command 'comunities'; did you mean 'communities'?\n" + more},
        UsageError{"CommandUnlikeAny",
                   {"paint", "k.edges"},
                   109,
                   "unknown command 'paint' (the commands are plugins, communities, run, "
                   "compare, draw)\n" +
                       more},
        UsageError{"NoCommand", {}, 106, "A subcommand is required\n" + more},
        UsageError{"PluginsTakesOneValuePerUse",
                   {"communities", "k.edges", "--plugins", builtPlugins, builtPlugins},
                   109,
                   "The following argument was not expected: " + builtPlugins + "\n" + more},
        UsageError{"PluginsWithoutAValue",
                   {"communities", "k.edges", "--plugins"},
                   114,
                   "--plugins: 1 required TEXT:PATH(existing) missing\n" + more}),
    [](const ::testing::TestParamInfo<UsageError> &info) { return std::string(info.param.label); });

// The letters' case is the only slip, and the answer is the plain 'Label Propagation', not the
// longer name that contains it. The status is 3 as for any measure that isn't loaded, not one of
// the usage statuses above, and the pointer to the listing stays after the suggestion.
TEST(CommandLine, AMistypedMeasureNameIsAnsweredWithTheLoadedOne) {
  TempDir dir;
  writeInputs(dir);
  Outcome r = vemora(dir, {"communities", "k.edges", "--algorithm", "label propagation"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "vemora: no plug-in named 'label propagation' is loaded; did you mean 'Label "
                   "Propagation'? ('vemora plugins' lists those that are)\n");
}

} // namespace
