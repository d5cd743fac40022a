// vemora: the command-line host. Parses the command line with CLI11 and hands
// over to the commands (Commands.h); usage errors exit with CLI11's codes.
// Options and positional arguments may come in any order; an option that
// names a path takes exactly one value per use, so it never swallows INPUT.
#include "analysis/Suggest.h"
#include "analysis/drawing/PictureFormat.h"
#include "cli/AllocatorSettings.h"
#include "cli/Commands.h"
#include "cli/FailureReport.h"
#include "cli/ProcessGuards.h"
#include "graphio/Formats.h"
#include "graphio/ReadOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

void addPluginsOption(CLI::App &command, std::vector<std::string> &paths) {
  // The vector collects one value from each use: "--plugins a --plugins b" gives {a, b}.
  // ExistingPath takes a file or a directory and is checked during parsing, so a mistyped path is
  // a usage error before any plug-in is loaded.
  command
      .add_option("--plugins", paths,
                  "Plug-in directory or library (one per use, repeatable; replaces the "
                  "default directories and VEMORA_PLUGIN_PATH)")
      ->allow_extra_args(false)
      ->check(CLI::ExistingPath);
}

// One list of readable formats for every command that reads a graph.
void addInputFormatOption(CLI::App &command, std::string &format) {
  // The help text and the check below draw on the same inputFormatNames(), so a format added there
  // is both listed and accepted without a change here.
  std::string list;
  for (const std::string &name : vmr::graphio::inputFormatNames())
    list += (list.empty() ? "" : ", ") + name;
  command
      .add_option("--input-format", format,
                  list + " (default: from the INPUT extension, else the content)")
      ->check(CLI::IsMember(vmr::graphio::inputFormatNames()));
}

// A command line whose command is not one of the program's: a usage error
// with CLI11's status for an argument it did not expect.
class UnknownCommand : public CLI::ParseError {
public:
  explicit UnknownCommand(std::string message)
      : ParseError("UnknownCommand", std::move(message), CLI::ExitCodes::ExtrasError) {}
};

// The error for a command line whose command is not one of the program's,
// naming the closest one; null when the command line names no such word.
std::unique_ptr<UnknownCommand> unknownCommand(const CLI::App &app, int argc, char **argv) {
  std::vector<std::string> commands;
  // The empty filter asks CLI11 for all the subcommands defined; the call without an argument
  // would give those parsed, and there are none when this function is called.
  for (const CLI::App *command : app.get_subcommands({}))
    commands.push_back(command->get_name());
  // The first word that is neither empty nor begins with '-' decides. A real command there gives
  // null, so that CLI11's own error is reported; anything else is taken for a mistyped command.
  // The value of an option placed before the command counts as such a word too.
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word.empty() || word[0] == '-')
      continue;
    if (std::find(commands.begin(), commands.end(), word) != commands.end())
      return nullptr;
    std::string message = "unknown command '" + word + "'";
    std::string closest = vmr::analysis::closestName(word, commands);
    // An empty answer means that no name was close enough to suggest, and the message then lists
    // the commands instead.
    if (!closest.empty())
      message += "; did you mean '" + closest + "'?";
    else
      message += " (the commands are " + CLI::detail::join(commands, ", ") + ")";
    return std::make_unique<UnknownCommand>(message);
  }
  return nullptr;
}

// How an edge list is read: --delimiter, --comments, --header, --no-header.
void addEdgeListOptions(CLI::App &command, vmr::graphio::ReadOptions &read) {
  std::vector<std::string> names;
  names.reserve(std::size(vmr::graphio::delimiterNames));
  for (const vmr::graphio::DelimiterName &entry : vmr::graphio::delimiterNames)
    names.emplace_back(entry.name);
  // The callbacks here hold a reference to read and run during app.parse(), so the object must
  // live until parsing is done. CLI11 checks a value before it calls the callback, which therefore
  // sees one of the listed names; value_or leaves the delimiter as it was if the lookup finds
  // nothing.
  command
      .add_option_function<std::string>(
          "--delimiter",
          [&read](const std::string &name) {
            read.delimiter = vmr::graphio::delimiterNamed(name).value_or(read.delimiter);
          },
          "How edge-list fields are separated: tab, comma (CSV), semicolon (CSV with "
          "semicolons), space (runs of blanks) or auto (decided from the file, the default)")
      ->check(CLI::IsMember(names));
  command
      .add_option_function<std::string>(
          "--comments",
          [&read](const std::string &name) {
            using vmr::graphio::CommentLines;
            // The last branch needs no test of its own: the IsMember check below has let through
            // "auto", "all" or "none", so what is left is "auto". A new mode must be added in both
            // places.
            read.comments = name == "all"    ? CommentLines::All
                            : name == "none" ? CommentLines::None
                                             : CommentLines::Auto;
          },
          "Which edge-list lines that begin with '#' or '%' are comments: all, none, or auto "
          "(by the file's form, the default)")
      ->check(CLI::IsMember({"auto", "all", "none"}));
  CLI::Option *header = command.add_flag_callback(
      "--header", [&read] { read.header = vmr::graphio::HeaderLine::Present; },
      "The edge list's first data line is a header (default: decided from the file)");
  // Excluding works in both directions in CLI11, so the pair is a usage error in either order.
  // With neither flag, read.header keeps its initial value.
  command
      .add_flag_callback(
          "--no-header", [&read] { read.header = vmr::graphio::HeaderLine::Absent; },
          "The edge list's first data line is an edge")
      ->excludes(header);
}

// Shared by communities and run, each passing its own options and seed. CLI11 fills positional
// arguments in the order they were added, so whatever the caller adds before this call comes
// before INPUT on the command line.
void addRunOptions(CLI::App &command, vmr::cli::RunOptions &options, long long &seed) {
  command.add_option("INPUT", options.input, "Graph file, '-' for standard input")->required();
  command.add_option("-o,--output", options.output, "Result file, '-' for standard output")
      ->default_str("-");
  command
      .add_option("--format", options.format,
                  "tsv, csv, json, graphml, gml or gexf (default: from the -o extension, else "
                  "tsv)")
      ->check(CLI::IsMember({"tsv", "csv", "json", "graphml", "gml", "gexf"}));
  addInputFormatOption(command, options.inputFormat);
  addEdgeListOptions(command, options.read);
  command.add_flag("--weights", options.read.weights,
                   "Read edge weights (an edge list's third column, the 'weight' attribute, "
                   "Pajek's third column) and hand them to a measure with a 'weight' parameter");
  // Parsed as long long so that the check sees the number as typed: -1 and 4294967296 are refused
  // instead of wrapping round to a valid unsigned seed.
  command.add_option("--seed", seed, "Seed of the random sequence (0 to 4294967295)")
      ->check(CLI::Range(0LL, static_cast<long long>(UINT_MAX)));
  command
      .add_option("--threads", options.threads,
                  "Threads for a measure with a 'threads' parameter (0: all cores)")
      ->check(CLI::Range(0LL, static_cast<long long>(UINT_MAX)));
  command
      .add_option("--max-passes", options.maxPasses,
                  "At most N passes, for a measure with a 'max_passes' parameter (0: no cap); "
                  "the summary says whether the run converged")
      ->check(CLI::Range(0LL, static_cast<long long>(UINT_MAX)));
  command
      .add_option("--variant", options.variant,
                  "dominance or retention (a node keeps its label while it is among the most "
                  "frequent), for a measure with a 'variant' parameter")
      ->check(CLI::IsMember({"dominance", "retention"}));
  CLI::Option *initial = command.add_option(
      "--initial", options.initial,
      "Community table (as compare reads them) of the labels to start from, for a measure with "
      "an 'initial' parameter; nodes not in it start unlabelled");
  // Without a table there would be no labels to hold, so --fixed without --initial is a usage
  // error.
  command
      .add_flag("--fixed", options.fixed,
                "The nodes of the --initial table keep their labels (a measure's 'fixed')")
      ->needs(initial);
  command
      .add_option("--mode", options.mode,
                  "all, out (a node counts its predecessors' labels) or in (its successors'), "
                  "for a measure with a 'mode' parameter; a directed input only")
      ->check(CLI::IsMember({"all", "out", "in"}));
  command.add_flag("-q,--quiet", options.quiet, "No summary on standard error");
  command.add_option("--summary-json", options.summaryJson, "Write the summary as JSON to FILE");
  // A callback, because the field has the opposite sense: giving the flag sets sync to false.
  command.add_flag_callback(
      "--no-sync", [&options] { options.sync = false; },
      "Leave the outputs to the system's own pace instead of flushing them to disk "
      "before they replace a file (for scratch runs: saves about 12 ms per output)");
  addPluginsOption(command, options.pluginPaths);
}

// The command line as a shell would take it back, for the report page.
std::string commandLine(int argc, char **argv) {
  // Written out instead of taken from argv[0], so the line does not depend on the path the program
  // was started by.
  std::string line = "vemora";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // An argument made of these characters alone means the same to a shell unquoted. An empty one
    // must be quoted, as it would otherwise vanish from the line; it comes out as ''.
    bool plain =
        !arg.empty() && arg.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789-_./=:,+@%") == std::string::npos;
    line += ' ';
    if (plain) {
      line += arg;
      continue;
    }
    line += '\'';
    // Nothing can be escaped inside single quotes, so a quote in the argument closes the string,
    // adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : arg)
      line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

} // namespace

// The program: its options parsed, then the command run.
static int runProgram(int argc, char **argv) {
  CLI::App app{"Community detection and measures on graph files, with Vemora plug-ins.", "vemora"};
  app.set_version_flag("--version", "vemora " VEMORA_VERSION);
  app.set_help_all_flag("--help-all", "Print the help of every command and exit");
  // Exactly one command is required, so "vemora" alone is a usage error and the dispatch after
  // parsing can rely on one of the five having been parsed.
  app.require_subcommand(1);

  bool json = false;
  std::vector<std::string> pluginPaths;
  CLI::App *plugins = app.add_subcommand("plugins", "List the loaded plug-ins");
  plugins->add_flag("--json", json, "Print the list as JSON");
  addPluginsOption(*plugins, pluginPaths);

  vmr::cli::RunOptions communityOptions;
  // The range check refuses negative input, so -1 can only mean that --seed was not given; the
  // seed already in the options then stands.
  long long communitySeed = -1;
  CLI::App *communities = app.add_subcommand(
      "communities",
      "Find communities (Parallel Label Propagation unless --algorithm says otherwise)");
  // default_str() changes the help text and assigns nothing. The measure run by default is the
  // initial value of communityOptions.algorithm, so the two have to be changed together.
  communities->add_option("--algorithm", communityOptions.algorithm, "The measure to run")
      ->default_str("Parallel Label Propagation");
  addRunOptions(*communities, communityOptions, communitySeed);
  communities
      ->add_option("--runs", communityOptions.runs,
                   "Run the measure K times (seeds derived from --seed) and write their "
                   "consensus with a third column, each node's stability (default 1: one run)")
      ->check(CLI::Range(1u, 1000u));
  communities->add_option(
      "--truth", communityOptions.truth,
      "Community table (tsv, csv or json) to compare with: NMI and adjusted Rand "
      "index in the summary");

  // A second set of options, so that the two commands' bindings do not share variables: CLI11
  // writes into the objects bound to the command it parses.
  vmr::cli::RunOptions measureOptions;
  long long measureSeed = -1;
  CLI::App *run = app.add_subcommand("run", "Run any registered measure");
  // Added before addRunOptions(), which makes the order "vemora run ALGORITHM INPUT". For
  // communities the measure is an option, and INPUT is the one positional argument.
  run->add_option("ALGORITHM", measureOptions.algorithm, "The measure's name")->required();
  addRunOptions(*run, measureOptions, measureSeed);

  vmr::cli::CompareOptions compareOptions;
  CLI::App *compare = app.add_subcommand(
      "compare", "Compare two community tables: NMI, VI, Rand, adjusted Rand, split-join");
  compare->add_option("A", compareOptions.first, "Community table (tsv, csv or json)")->required();
  compare->add_option("B", compareOptions.second, "Community table (tsv, csv or json)")->required();
  compare->add_flag("--json", compareOptions.json, "Print the measures as JSON");

  vmr::cli::DrawCommandOptions drawOptions;
  long long drawSeed = 1;
  CLI::App *draw = app.add_subcommand(
      "draw", "Draw the graph coloured by community: .svg, .png, .pdf, or an .html report");
  draw->add_option("INPUT", drawOptions.input, "Graph file, '-' for standard input")->required();
  draw->add_option("-o,--output", drawOptions.output, "Picture file: .svg, .png, .pdf or .html")
      ->required()
      ->check(CLI::Validator(
          [](std::string &path) {
            return vmr::analysis::pictureFormatOf(path)
                       ? std::string()
                       : "the extension must be .svg, .png, .pdf or .html: " + path;
          },
          "PICTURE"));
  // Kept for the exclusions below: colours from a table replace the run, so --algorithm, --weights
  // and --threads are refused beside it. --seed is still allowed, since the layout uses it as
  // well.
  CLI::Option *table =
      draw->add_option("--communities", drawOptions.communities,
                       "Community table (tsv, csv or json) to colour by, instead of running "
                       "the algorithm");
  draw->add_option("--algorithm", drawOptions.algorithm, "The measure to run")
      ->default_str("Parallel Label Propagation")
      ->excludes(table);
  draw->add_option("--seed", drawSeed, "Seed of the algorithm and of the layout (0 to 4294967295)")
      ->default_str("1")
      ->check(CLI::Range(0LL, static_cast<long long>(UINT_MAX)));
  draw->add_flag("--weights", drawOptions.read.weights,
                 "Read edge weights (the 'weight' attribute, Pajek's third column) and hand "
                 "them to a measure with a 'weight' parameter")
      ->excludes(table);
  draw->add_option("--threads", drawOptions.threads,
                   "Threads for a measure with a 'threads' parameter (0: all cores)")
      ->check(CLI::Range(0LL, static_cast<long long>(UINT_MAX)))
      ->excludes(table);
  draw->add_flag("--whole", drawOptions.whole,
                 "Draw every node even of a graph too large to lay out in a few seconds");
  auto *labels = draw->add_flag("--labels", drawOptions.labels,
                                "Write every node's name beside its disc (by default only for "
                                "graphs of at most 150 nodes)");
  // With neither flag both fields keep their initial values, and the choice is left to the node
  // count, as the help of --labels says.
  draw->add_flag("--no-labels", drawOptions.noLabels, "Write no node names")->excludes(labels);
  addInputFormatOption(*draw, drawOptions.inputFormat);
  addEdgeListOptions(*draw, drawOptions.read);
  draw->add_flag("-q,--quiet", drawOptions.quiet, "No summary on standard error");
  addPluginsOption(*draw, drawOptions.pluginPaths);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError &e) {
    // Once a command has been entered, the error concerns its own arguments and CLI11's message is
    // kept. The search for a mistyped command is made only when none was. --help and --version
    // arrive here as well, since CLI11 throws for them; app.exit() prints their text and returns
    // 0.
    bool commandParsed = plugins->parsed() || communities->parsed() || run->parsed() ||
                         compare->parsed() || draw->parsed();
    if (auto unknown = commandParsed ? nullptr : unknownCommand(app, argc, argv))
      return app.exit(*unknown);
    return app.exit(e);
  }

  if (plugins->parsed())
    return vmr::cli::listPlugins(pluginPaths, json);
  if (compare->parsed())
    return vmr::cli::compareTables(compareOptions);
  if (draw->parsed()) {
    // The cast loses nothing: the check bounds a given seed by UINT_MAX, and without one the value
    // is 1.
    drawOptions.seed = static_cast<unsigned int>(drawSeed);
    drawOptions.commandLine = commandLine(argc, argv);
    return vmr::cli::drawGraph(drawOptions);
  }
  // One of compare, draw and plugins has returned by now if it was parsed, so the command is
  // communities or run. The options and the seed must be chosen by the same test, or one command
  // would run with the other's seed.
  vmr::cli::RunOptions &options = communities->parsed() ? communityOptions : measureOptions;
  long long seed = communities->parsed() ? communitySeed : measureSeed;
  if (seed >= 0)
    options.seed = static_cast<unsigned int>(seed);
  return communities->parsed() ? vmr::cli::runCommunities(options) : vmr::cli::runMeasure(options);
}

int main(int argc, char **argv) {
  // Comes first because a new file gets the lowest free descriptor: with standard output closed at
  // the start, the first file opened for writing could become descriptor 1 and receive the text
  // meant for standard output.
  vmr::cli::guardProcess();
  vmr::cli::settleAllocator();
  // The commands report their own failures; this is for what fails around
  // them (setting the options up), so that nothing ends in terminate().
  try {
    // The status is returned, not passed to _Exit(), so that leaving main runs the exit handlers,
    // among them the removal of temporary outputs set up by guardProcess().
    return runProgram(argc, argv);
  } catch (...) {
    return vmr::cli::reportFailure();
  }
}
