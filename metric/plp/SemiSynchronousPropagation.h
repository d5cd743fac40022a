// plp::propagate: the label passes of "Parallel Label Propagation" on a
// snapshot, semi-synchronously over colour classes (after Cordasco and
// Gargano, 2010), with the same result for every thread count.
//
// Labels are node positions; position v starts with label v. In pass p
// (p = 0, 1, ...):
// - the colour classes are taken in the order of a Fisher-Yates shuffle of
//   0..C-1 made afresh for the pass (k from C - 1 down to 1 swaps with
//   draw(classOrder, p, k) mod (k + 1));
// - the nodes of one class are updated at once: a class is an independent
//   set, so no update reads a label another update of the same class writes,
//   and the class behaves as if its nodes were updated one after another in
//   any order; later classes see the new labels;
// - updating v: every entry of v's neighbour sequence adds its weight (1
//   unweighted; an entry of weight 0 adds nothing) to the label it carries;
//   the maxima are the labels with the largest sum, listed in the order in
//   which they first appear in the sequence; v takes maxima[r mod k], where
//   k is their number and r = draw(tieBreak, p, v), its own label included
//   among the maxima like any other when a neighbour entry carries it. A
//   node none of whose entries counts keeps its label;
// - from pass passesBeforeKeepingOwnLabel on, a node whose own label is
//   among its maxima keeps it; only a node whose label is not among them
//   draws as above.
// The passes end after the first pass at whose end every node's label is
// among its maxima (or it has no counting entry): igraph's stopping rule,
// every label dominant (or earlier, as PassSettings.h lets a caller say:
// a pass cap, the host's poll). The first passes may end earlier than the fallback;
// once it is in force, a node changes only to a label of strictly larger sum
// than its own, which raises the number of agreeing neighbour entries
// (weighted: their total weight) by at least 2, so at most m more changes
// (m edges) can happen before the end, unweighted. With weights the agreeing
// weight strictly rises with every change, so no labelling comes back and
// the run ends all the same.
//
// Bookkeeping that changes no result: a node is marked when a neighbour's
// label changes after its own update in a pass, and only marked nodes are
// checked at the end of the pass (the others chose among their maxima and
// nothing around them changed since), and the check stops at the first
// unsettled node. A node that is not marked and whose last update found a
// single maximum is not updated again (the update would find the same single
// maximum, its own label); under the fallback no unmarked node is (each would
// keep its label, which is among its maxima). Once a pass changes few labels,
// every class keeps a list of its marked and tied members, and the passes
// and the check walk those lists instead of all nodes; a pass with few nodes
// listed runs on the calling thread alone, with no barrier. The nodes of a
// class are updated at once in any order, so neither changes a label.
//
// Layout: the passes read the snapshot where it is (on our host, the host's
// own arrays) and keep labels, marks and ties by node position. A class step
// walks its members in increasing position and asks for the entries of the
// members a few steps ahead that it will update, so that the wait for each
// member's entries, which lie apart in memory, overlaps the updates before
// it. A copy laid out by colour class would walk memory in order, but cost
// 8 bytes per edge (24 weighted) on top of the host's graph, and its build
// took about the time its passes saved; a copy of where each member's
// entries lie, in class order (16 bytes per node), saved about a tenth of a
// full pass on one thread and took the run's peak past 36 bytes per edge.
//
// Cost per pass: one walk of the neighbour sequences of the nodes updated
// (all in the first pass, then mostly those near a change or a tie) plus the
// check; one barrier per colour class holding a chunk of nodes to update (a
// run of smaller ones is taken by one thread behind one barrier), none in a
// pass run alone. Memory: 6 bytes per node, 6 more once there are lists (9
// with more than 256 classes); per thread, a table of twice the largest
// degree; the labels become the outcome's.
#ifndef VEMORA_METRIC_SEMISYNCHRONOUSPROPAGATION_H
#define VEMORA_METRIC_SEMISYNCHRONOUSPROPAGATION_H

#include "metric/plp/AdjacencySnapshot.h"
#include "metric/plp/ParallelColouring.h"
#include "metric/plp/PassSettings.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace plp {

// The pass from which a node keeps its label whenever it is among its
// maxima. Runs on the graphs we measured end well before it (about 5 to 40
// passes); it only bounds the rare run that keeps drifting between ties.
const std::uint32_t passesBeforeKeepingOwnLabel = 100;

// A directed run (counting along one direction of the edges) has no
// quantity that every change raises, so it ends after this many passes at
// the latest, unconverged.
const std::uint32_t directedPassLimit = 1000;

// How the passes share their work, which changes no result; the measure
// uses the defaults, tests set others to reach every way of running on
// small graphs.
struct PassScheduling {
  // Nodes a thread takes at a time in a class step; a run of classes with
  // fewer nodes to update is taken by one thread behind one barrier.
  std::uint32_t classChunk = 256;
  // The same once there are lists, whose nodes are all to be updated.
  std::uint32_t listedChunk = 16;
  // Once a pass changes fewer than one label in this many (0: after the
  // first pass), each class keeps a list of the members to update (marked or
  // tied), and the passes walk those lists instead of every member: the
  // later passes update a few thousand nodes out of millions.
  std::uint32_t listsBelowOneChangeIn = 16;
  // A pass with fewer nodes listed than this runs on the calling thread
  // alone, outside the team: its work costs less than the team's barriers,
  // far less on a loaded machine, where every barrier may wait for a thread
  // that is not running.
  std::uint64_t soloBelow = 512;
};

struct PropagationOutcome {
  std::vector<std::uint32_t> labels; // by node position
  std::uint32_t passes = 0;
  std::uint64_t changes = 0; // label changes over all passes
  bool converged = false;    // the last pass ended with every label dominant
  bool stopped = false;      // the caller's poll ended the passes
};

// keepOwnFrom: the pass from which the fallback holds; the measure always
// uses passesBeforeKeepingOwnLabel (tests move it to reach the fallback).
// stopAsked, when given, is asked on the calling thread at the start of
// every colour class (rules.poll without the pass).
PropagationOutcome propagate(const AdjacencySnapshot &graph, const ColourClasses &classes,
                             std::uint64_t seed, int threads,
                             std::uint32_t keepOwnFrom = passesBeforeKeepingOwnLabel,
                             const std::function<bool()> &stopAsked = {});

// The same under rules (PassSettings.h). graph gives the entries a node
// counts; dependents, for every node, the nodes whose entries hold it (graph
// itself when entries are symmetric, else the reverse snapshot, and then the
// run ends after directedPassLimit passes at the latest).
PropagationOutcome propagate(const AdjacencySnapshot &graph, const AdjacencySnapshot &dependents,
                             const ColourClasses &classes, std::uint64_t seed, int threads,
                             const PassSettings &rules,
                             std::uint32_t keepOwnFrom = passesBeforeKeepingOwnLabel,
                             const PassScheduling &scheduling = PassScheduling());

} // namespace plp

#endif
