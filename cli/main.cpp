// vemora: the command-line host. Parses the command line with CLI11 and hands
// over to the commands (Commands.h); usage errors exit with CLI11's codes.
#include "Commands.h"

#include <CLI/CLI.hpp>

#include <climits>

namespace {

void addRunOptions(CLI::App &command, vmr::cli::RunOptions &options, long long &seed) {
  command.add_option("INPUT", options.input, "Graph file, '-' for standard input")->required();
  command.add_option("-o,--output", options.output, "Result file, '-' for standard output")
      ->default_str("-");
  command
      .add_option("--format", options.format,
                  "tsv, csv, json, graphml or gml (default: from the -o extension, else tsv)")
      ->check(CLI::IsMember({"tsv", "csv", "json", "graphml", "gml"}));
  command
      .add_option("--input-format", options.inputFormat,
                  "edgelist, gml or graphml (default: from the INPUT extension)")
      ->check(CLI::IsMember({"edgelist", "gml", "graphml"}));
  command.add_option("--seed", seed, "Seed of the random sequence (0 to 4294967295)")
      ->check(CLI::Range(0LL, static_cast<long long>(UINT_MAX)));
  command.add_flag("-q,--quiet", options.quiet, "No summary on standard error");
  command.add_option("--summary-json", options.summaryJson, "Write the summary as JSON to FILE");
  command
      .add_option("--plugins", options.pluginPaths,
                  "Plug-in directory or library (repeatable; replaces the defaults)")
      ->check(CLI::ExistingPath);
}

} // namespace

int main(int argc, char **argv) {
  CLI::App app{"Community detection and measures on graph files, with Vemora plug-ins.", "vemora"};
  app.set_version_flag("--version", "vemora " VEMORA_VERSION);
  app.require_subcommand(1);

  bool json = false;
  std::vector<std::string> pluginPaths;
  CLI::App *plugins = app.add_subcommand("plugins", "List the loaded plug-ins");
  plugins->add_flag("--json", json, "Print the list as JSON");
  plugins
      ->add_option("--plugins", pluginPaths,
                   "Plug-in directory or library (repeatable; replaces the defaults)")
      ->check(CLI::ExistingPath);

  vmr::cli::RunOptions communityOptions;
  long long communitySeed = -1;
  CLI::App *communities = app.add_subcommand(
      "communities", "Find communities (Label Propagation unless --algorithm says otherwise)");
  communities->add_option("--algorithm", communityOptions.algorithm, "The measure to run")
      ->default_str("Label Propagation");
  addRunOptions(*communities, communityOptions, communitySeed);

  vmr::cli::RunOptions measureOptions;
  long long measureSeed = -1;
  CLI::App *run = app.add_subcommand("run", "Run any registered measure");
  run->add_option("ALGORITHM", measureOptions.algorithm, "The measure's name")->required();
  addRunOptions(*run, measureOptions, measureSeed);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError &e) {
    return app.exit(e);
  }

  if (plugins->parsed())
    return vmr::cli::listPlugins(pluginPaths, json);
  vmr::cli::RunOptions &options = communities->parsed() ? communityOptions : measureOptions;
  long long seed = communities->parsed() ? communitySeed : measureSeed;
  if (seed >= 0)
    options.seed = static_cast<unsigned int>(seed);
  return communities->parsed() ? vmr::cli::runCommunities(options) : vmr::cli::runMeasure(options);
}
