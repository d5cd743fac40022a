"""Cost of handing a graph to the Python module: a networkx graph and a numpy
edge array of 10^6 edges each, converted to the module's native graph (no
measure run). Median of REPS runs (default 3), in seconds.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_handover.py
"""

import os
import statistics
import time

import networkx as nx
import numpy as np

import vemora

REPS = int(os.environ.get("REPS", "3"))
NODES, EDGES = 200_000, 1_000_000


def median_seconds(action):
    times = []
    for _ in range(REPS):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    graph = nx.gnm_random_graph(NODES, EDGES, seed=1)
    pairs = np.random.default_rng(1).integers(0, NODES, size=(EDGES, 2))
    rows = [
        ("networkx Graph", median_seconds(lambda: vemora._native_graph(graph, None))),
        ("numpy (m, 2) int64 array", median_seconds(lambda: vemora._native_graph(pairs, None))),
    ]
    print("| handed over (%d nodes, %d edges) | seconds |" % (NODES, EDGES))
    print("|---|---|")
    for name, seconds in rows:
        print("| %s | %.2f |" % (name, seconds))


if __name__ == "__main__":
    main()
