// runConsensus: one partition from several runs of a community measure, and
// how firmly each node sits in it (analysis/partition/Consensus.h).
//
// Run k (0 .. runs - 1) runs the request on the graph with the seed
// derivedSeed(seed, k), seed being the request's or one drawn now (run 0
// with seed itself, so that it is the single run of that seed). The consensus is taken
// from the co-assignment graph of the runs (after Lancichinetti and
// Fortunato, 2012): each edge of the graph weighs the share of runs putting
// its ends together, edges of a share below consensusShare are dropped, and
// the connected groups of what is left are the consensus communities. When
// every run gives the same partition, that is the consensus. (Running the
// measure again on the weighted co-assignment graph until its runs agree,
// as Lancichinetti and Fortunato do, split label propagation's communities
// further with every round on the graphs we tried: farther from a planted
// partition than the mean single run.)
//
// With a measure whose answer for a seed does not depend on the thread
// count ("Parallel Label Propagation"), neither does the consensus.
#ifndef VEMORA_ANALYSIS_CONSENSUSRUN_H
#define VEMORA_ANALYSIS_CONSENSUSRUN_H

#include "analysis/measure/MeasureRequest.h"
#include "analysis/partition/Consensus.h"
#include "graphio/graph/LoadedGraph.h"

#include <vector>

namespace vmr::analysis {

struct ConsensusOutcome {
  Membership communities;        // 0..k-1 in the order of first nodes
  std::vector<double> stability; // per node, of the runs of round 0
  std::vector<Membership> runs;  // the partitions of round 0
  double runsNmi = 1;            // mean NMI over pairs of runs
  double consensusNmi = 1;       // mean NMI of each run to the consensus
  bool agreed = false;           // every run gave the same partition
  unsigned int seed = 0;         // run 0's, which the others derive from
};

// The share of runs that must keep an edge's ends together.
const double consensusShare = 0.75;

// The seed of run k.
unsigned int derivedSeed(unsigned int seed, unsigned int k);

// Throws MeasureError as MeasureRequest::run does (a cancel through cancel
// included), and NotCommunities for values that are not whole numbers.
ConsensusOutcome runConsensus(const MeasureRequest &request, const graphio::LoadedGraph &graph,
                              unsigned int runs, MeasureCancel *cancel = nullptr);

} // namespace vmr::analysis

#endif
