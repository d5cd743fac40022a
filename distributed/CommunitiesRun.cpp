#include "distributed/CommunitiesRun.h"
#include "distributed/Messages.h"

#include "distributed/Communicator.h"
#include "distributed/DistributedColouring.h"
#include "distributed/DistributedNumbering.h"
#include "distributed/DistributedPropagation.h"
#include "distributed/JobFailure.h"
#include "distributed/LeaderRead.h"
#include "distributed/LocalGraph.h"
#include "distributed/RangeRead.h"
#include "distributed/RunSummary.h"
#include "distributed/TableOutput.h"
#include "graphio/Formats.h"
#include "graphio/output/OutputFile.h"

#include <vemora/RandomSequence.h>

#include <omp.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace vmr::distributed {

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::uint64_t peakMemory() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}

graphio::TableFormat tableFormat(const JobOptions &options) {
  switch (graphio::outputFormat(options.format, options.output)) {
  case graphio::OutputFormat::Tsv:
    return graphio::TableFormat::Tsv;
  case graphio::OutputFormat::Csv:
    return graphio::TableFormat::Csv;
  case graphio::OutputFormat::Json:
    return graphio::TableFormat::Json;
  default:
    throw JobFailure(STATUS_OUTPUT_FAILED,
                     options.output + ": vemora-mpi writes community tables only (tsv, csv or "
                                      "json); use --format");
  }
}

// The seed as vemora chooses it (a requested one, or one drawn now), and the
// measure's run seed from it as the plug-in takes it: the random sequence
// set up, then rand() * 2^31 + rand().
struct Seeds {
  unsigned int seed;
  std::uint64_t run;
};

Seeds seeds(const std::optional<unsigned int> &requested) {
  if (requested) {
    vmr::setSeedOfRandomSequence(*requested);
  } else {
    vmr::clearSeedOfRandomSequence();
    vmr::initRandomSequence();
    vmr::setSeedOfRandomSequence(vmr::getSeedOfRandomSequence());
  }
  const unsigned int seed = vmr::getSeedOfRandomSequence();
  vmr::initRandomSequence();
  const std::uint64_t high = static_cast<std::uint64_t>(rand());
  const std::uint64_t low = static_cast<std::uint64_t>(rand());
  return {seed, high * (std::uint64_t(1) << 31) + low};
}

} // namespace

int runCommunities(const JobOptions &options) {
  Communicator world;
  const int threads =
      options.threads > 0 ? static_cast<int>(options.threads) : omp_get_max_threads();
  const graphio::TableFormat format = tableFormat(options);

  // The outputs are opened first, so that a bad path fails before any work.
  Verdict verdict;
  std::unique_ptr<graphio::OutputFile> output, summaryFile;
  if (world.leader()) {
    try {
      output = std::make_unique<graphio::OutputFile>(options.output);
      if (!options.summaryJson.empty())
        summaryFile = std::make_unique<graphio::OutputFile>(options.summaryJson);
    } catch (...) {
      verdict.capture();
    }
  }
  verdict.settle(world);

  RunSummary summary;
  summary.input = options.input;
  summary.processes = world.size();

  auto started = std::chrono::steady_clock::now();
  ReadRequest request;
  request.path = options.input;
  request.format = options.inputFormat;
  request.options = options.read;
  request.threads = threads;
  request.blockBytes = options.blockBytes;
  request.notes = [](const std::string &note) {
    std::cerr << "vemora-mpi: " << inOurWords(note) << '\n';
  };
  const bool inRanges = options.reader != Reader::Leader && rangesReadable(world, request);
  if (options.reader == Reader::Ranges && !inRanges)
    throw JobFailure(STATUS_BAD_INPUT,
                     options.input + ": cannot be read in ranges (only an edge list in a plain "
                                     "file can); --reader leader reads it on process 0");
  GraphPart part = inRanges ? readInRanges(world, request) : readOnLeader(world, request);
  summary.readSeconds = world.leader() ? secondsSince(started) : 0;
  summary.readPeakMemory = world.gather(peakMemory());
  summary.nodes = part.nodes;
  summary.edges = part.edges;
  summary.delimiter = part.delimiter;
  summary.headerLine = part.headerLine;

  Seeds seed{0, 0};
  if (world.leader())
    seed = seeds(options.seed);
  world.broadcast(seed, 0);
  summary.seed = seed.seed;

  started = std::chrono::steady_clock::now();
  const NodeRanges ranges(part.nodes, world.size());
  auto graph = std::make_unique<const LocalGraph>(part, ranges);
  // By default, as the plug-in does: about 32768 neighbour entries per
  // thread at least, so that the barriers of the passes do not cost more
  // than the work between them; a count asked for is taken as it is. The
  // result does not depend on it.
  const int passThreads =
      options.threads > 0 ? threads
                          : static_cast<int>(std::min<std::uint64_t>(
                                static_cast<std::uint64_t>(threads), 1 + graph->entries() / 32768));
  // The classes and the labels are let go once the communities are
  // numbered, and the graph once their statistics are known: the table is
  // written from the numbers and the names alone.
  LocalCommunities communities;
  std::uint64_t sentPerPass = 0;
  {
    LocalLabels labels;
    {
      const LocalClasses classes = colourAcrossProcesses(world, *graph, seed.run);
      labels =
          propagateAcrossProcesses(world, *graph, classes, seed.run,
                                   PassRules{options.maxPasses, options.retention}, passThreads);
    }
    summary.passes = labels.passes;
    summary.converged = labels.converged;
    sentPerPass = labels.bytesPerPass;
    communities = numberAcrossProcesses(world, *graph, ranges, std::move(labels.labels));
  }
  world.barrier();
  summary.runSeconds = secondsSince(started);
  summary.threads = passThreads;

  const CommunityStats stats = statsAcrossProcesses(world, *graph, communities, part.edges);
  summary.communities = stats.communities;
  summary.largest = stats.largest;
  summary.singletons = stats.singletons;
  summary.modularity = stats.modularity;
  summary.weightedModularity = stats.weighted;
  summary.unweightedModularity = stats.unweightedModularity;
  summary.graphBytes = world.gather(graph->bytes());
  summary.shareEdges = world.gather(graph->entries() / 2);
  summary.sentPerPass = world.gather(sentPerPass);
  graph.reset();

  writeTableInOrder(world, output.get(), format, part, communities.numbers);
  if (world.leader()) {
    try {
      output->commit();
    } catch (...) {
      verdict.capture();
    }
  }
  verdict.settle(world);

  summary.peakMemory = world.gather(peakMemory());
  if (world.leader()) {
    if (!options.quiet)
      std::cerr << summaryText(summary);
    try {
      if (summaryFile) {
        summaryFile->append(summaryJson(summary));
        summaryFile->commit();
      }
    } catch (...) {
      verdict.capture();
    }
  }
  verdict.settle(world);
  return STATUS_OK;
}

} // namespace vmr::distributed
