#!/usr/bin/python3
"""Writes the graphs of the quality comparison of "Parallel Label Propagation"
(scripts/bench.sh, bench/compare_parallel) into a directory:

    make_graphs.py OUTDIR

Each graph NAME gives OUTDIR/NAME.txt, an edge list of node ids 0..n-1 ("u v"
lines), and, where a planted truth exists, OUTDIR/NAME.truth ("node
community" lines). Needs Debian's python3-networkx; fixed seeds, so the same
files every time.

- karate, lesmis, florentine: the classic graphs networkx ships;
- football-like: 12 planted groups of 10 (about the size and degree of the
  college football graph, which is not shipped);
- geometric-4941: a random geometric graph of the power grid's size and mean
  degree (about 2.7), the stand-in for the power grid;
- powerlaw-36692: Holme-Kim power-law clustering growth of the size of
  email-Enron (36 692 nodes, 5 edges per node), its stand-in;
- lfr-1000: networkx's LFR benchmark, 1000 nodes, with its communities;
- planted-8x25, planted-100x100: planted partitions with their blocks.
"""

import os
import sys

import networkx as nx


def write(outdir, name, graph, truth=None):
    graph = nx.convert_node_labels_to_integers(graph, ordering="sorted", label_attribute="old")
    with open(os.path.join(outdir, name + ".txt"), "w") as f:
        for u, v in graph.edges():
            f.write(f"{u} {v}\n")
    if truth is not None:
        with open(os.path.join(outdir, name + ".truth"), "w") as f:
            for n in graph.nodes():
                f.write(f"{n} {truth[graph.nodes[n]['old']]}\n")


def blocks(graph):
    truth = {}
    for b, members in enumerate(graph.graph["partition"]):
        for n in members:
            truth[n] = b
    return truth


def main():
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    write(outdir, "karate", nx.karate_club_graph())
    write(outdir, "lesmis", nx.les_miserables_graph())
    write(outdir, "florentine", nx.florentine_families_graph())

    football = nx.planted_partition_graph(12, 10, 0.8, 0.03, seed=7)
    write(outdir, "football-like", football, blocks(football))

    geometric = nx.random_geometric_graph(4941, 0.0133, seed=3)
    write(outdir, "geometric-4941", geometric)

    write(outdir, "powerlaw-36692", nx.powerlaw_cluster_graph(36692, 5, 0.3, seed=5))

    lfr = nx.LFR_benchmark_graph(1000, 3, 1.5, 0.25, average_degree=15, max_degree=60,
                                 min_community=20, max_community=100, seed=11)
    lfr.remove_edges_from(nx.selfloop_edges(lfr))
    truth, seen = {}, {}
    for n in lfr.nodes():
        key = min(lfr.nodes[n]["community"])
        truth[n] = seen.setdefault(key, len(seen))
    write(outdir, "lfr-1000", lfr, truth)

    small = nx.planted_partition_graph(8, 25, 0.4, 0.02, seed=13)
    write(outdir, "planted-8x25", small, blocks(small))
    large = nx.planted_partition_graph(100, 100, 0.2, 0.0015, seed=17)
    write(outdir, "planted-100x100", large, blocks(large))


if __name__ == "__main__":
    main()
