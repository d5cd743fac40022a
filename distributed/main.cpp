// vemora-mpi: "Parallel Label Propagation" over MPI processes.
//
//   mpirun -np P vemora-mpi communities INPUT [options]
//
// writes the table `vemora communities INPUT --algorithm "Parallel Label
// Propagation"` writes with the same seed, byte for byte, whatever P and the
// threads of each process. Every process parses the same command line; only
// process 0 prints. Usage errors exit with CLI11's codes, as vemora's do;
// failures the processes agree on with vemora's statuses (JobFailure.h);
// anything else (a failure on one process inside a step the others are in)
// aborts the whole job, so that none waits for ever.
#include "distributed/CommunitiesRun.h"
#include "distributed/JobFailure.h"
#include "distributed/Messages.h"
#include "graphio/Formats.h"
#include "graphio/ReadOptions.h"

#include <CLI/CLI.hpp>
#include <malloc.h>
#include <mpi.h>

#include <climits>
#include <exception>
#include <iostream>
#include <new>
#include <sstream>

namespace {

using vmr::distributed::JobOptions;
using vmr::distributed::Reader;

void addOptions(CLI::App &command, JobOptions &options, long long &seed) {
  command.add_option("INPUT", options.input, "Graph file, '-' for standard input")->required();
  command.add_option("--algorithm", "The measure: only \"Parallel Label Propagation\"")
      ->check(CLI::IsMember({"Parallel Label Propagation"}));
  command.add_option("-o,--output", options.output, "Result file, '-' for standard output")
      ->default_str("-");
  command
      .add_option("--format", options.format,
                  "tsv, csv or json (default: from the -o extension, "
                  "else tsv)")
      ->check(CLI::IsMember({"tsv", "csv", "json"}));
  std::string formats;
  for (const std::string &name : vmr::graphio::inputFormatNames())
    formats += (formats.empty() ? "" : ", ") + name;
  command
      .add_option("--input-format", options.inputFormat,
                  formats + " (default: from the INPUT extension, else the content)")
      ->check(CLI::IsMember(vmr::graphio::inputFormatNames()));
  std::vector<std::string> delimiters;
  delimiters.reserve(std::size(vmr::graphio::delimiterNames));
  for (const vmr::graphio::DelimiterName &entry : vmr::graphio::delimiterNames)
    delimiters.emplace_back(entry.name);
  command
      .add_option_function<std::string>(
          "--delimiter",
          [&options](const std::string &name) {
            options.read.delimiter =
                vmr::graphio::delimiterNamed(name).value_or(options.read.delimiter);
          },
          "How edge-list fields are separated: tab, comma (CSV), space (runs of blanks) or "
          "auto (decided from the file, the default)")
      ->check(CLI::IsMember(delimiters));
  CLI::Option *header = command.add_flag_callback(
      "--header", [&options] { options.read.header = vmr::graphio::HeaderLine::Present; },
      "The edge list's first data line is a header (default: decided from the file)");
  command
      .add_flag_callback(
          "--no-header", [&options] { options.read.header = vmr::graphio::HeaderLine::Absent; },
          "The edge list's first data line is an edge")
      ->excludes(header);
  command.add_flag("--weights", options.read.weights,
                   "Read edge weights: a label counts the weights of the edges carrying it");
  command.add_option("--seed", seed, "Seed of the random sequence (0 to 4294967295)")
      ->check(CLI::Range(0LL, static_cast<long long>(UINT_MAX)));
  command.add_option("--threads", options.threads, "Threads per process (0: OpenMP's default)")
      ->check(CLI::Range(0, 1024));
  command
      .add_option("--max-passes", options.maxPasses,
                  "At most N passes (0: no cap); the summary "
                  "says whether the run converged")
      ->check(CLI::Range(0LL, static_cast<long long>(UINT_MAX)));
  command
      .add_option_function<std::string>(
          "--variant",
          [&options](const std::string &name) { options.retention = name == "retention"; },
          "dominance or retention (a node keeps its label while it is among the most frequent)")
      ->check(CLI::IsMember({"dominance", "retention"}));
  command.add_flag("-q,--quiet", options.quiet, "No summary on standard error");
  command.add_option("--summary-json", options.summaryJson, "Write the summary as JSON to FILE");
  command
      .add_option_function<std::string>(
          "--reader",
          [&options](const std::string &name) {
            options.reader = name == "leader"   ? Reader::Leader
                             : name == "ranges" ? Reader::Ranges
                                                : Reader::Auto;
          },
          "auto (the default): an edge list in a plain file is read in byte ranges by every "
          "process, anything else by process 0; leader: always by process 0; ranges: in byte "
          "ranges, refusing an input that cannot be")
      ->check(CLI::IsMember({"auto", "leader", "ranges"}));
  command
      .add_option("--block-bytes", options.blockBytes,
                  "Bytes of an edge list a process reads and sends on at a time, when read in "
                  "ranges (default 4194304); less memory, more rounds of messages")
      ->check(CLI::Range(std::uint64_t(1) << 10, std::uint64_t(1) << 30));
}

int run(int argc, char **argv, int rank) {
  CLI::App app{"\"Parallel Label Propagation\" over MPI processes: the table of `vemora "
               "communities --algorithm \"Parallel Label Propagation\"`, for any number of "
               "processes and threads.",
               "vemora-mpi"};
  app.set_version_flag("--version", "vemora-mpi " VEMORA_VERSION);
  app.require_subcommand(1);
  JobOptions options;
  long long seed = -1;
  CLI::App *communities =
      app.add_subcommand("communities", "Find communities with \"Parallel Label Propagation\"");
  addOptions(*communities, options, seed);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError &e) {
    if (rank == 0)
      return app.exit(e);
    std::ostringstream ignored;
    return app.exit(e, ignored, ignored);
  }
  if (seed >= 0)
    options.seed = static_cast<unsigned int>(seed);
  try {
    return vmr::distributed::runCommunities(options);
  } catch (const vmr::distributed::JobFailure &e) {
    if (rank == 0)
      std::cerr << "vemora-mpi: " << vmr::distributed::inOurWords(e.what()) << '\n';
    return e.status();
  }
}

} // namespace

int main(int argc, char **argv) {
  // Blocks of 256 KiB and more are mapped on their own and given back to
  // the system when freed, rather than kept in the heap: what a step of
  // the read frees (a round's block and messages) is then not counted
  // again at the peak of the next.
  mallopt(M_MMAP_THRESHOLD, 256 << 10);
  int provided = 0;
  MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided);
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  int status = 0;
  try {
    status = run(argc, argv, rank);
  } catch (const std::bad_alloc &) {
    std::cerr << "vemora-mpi: process " << rank << ": out of memory\n";
    MPI_Abort(MPI_COMM_WORLD, vmr::distributed::STATUS_OUTPUT_FAILED);
  } catch (const std::exception &e) {
    std::cerr << "vemora-mpi: process " << rank << ": " << vmr::distributed::inOurWords(e.what())
              << '\n';
    MPI_Abort(MPI_COMM_WORLD, vmr::distributed::STATUS_OUTPUT_FAILED);
  }
  MPI_Finalize();
  return status;
}
