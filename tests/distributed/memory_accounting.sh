#!/usr/bin/env bash
# vemora-mpi's memory figures in --summary-json, checked against the graph:
# every process's part counted byte for byte (8 per owned node and one more,
# 4 per neighbour entry, 4 per ghost, 1 per owned node; 8 more per entry
# with weights), the shares adding up to the graph's edges, the per-edge
# figures the largest process's, the read's peak within the run's and the
# part within both. A process's share is half its entries, rounded down.
#
#   memory_accounting.sh VEMORA_MPI GRAPHS_DIR
set -euo pipefail
here=$(dirname "$0")
. "$here/mpi_env.sh"
vemora_mpi=$1 graphs=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for run in "planted-6000.edges 1" "planted-6000.edges 2" "planted-6000.edges 3 --block-bytes 4096" \
  "weighted.tsv 2 --weights" "loops-multi.edges 4 --block-bytes 1024"; do
  set -- $run
  graph=$1 processes=$2
  shift 2
  timeout 60 $MPIRUN -np "$processes" "$vemora_mpi" communities "$graphs/$graph" --seed 3 -q "$@" \
    -o /dev/null --summary-json "$work/summary.json"
  if ! /usr/bin/python3 - "$graphs/$graph" "$processes" "$work/summary.json" "$@" <<'PY'; then
import json
import sys

path, processes, summary = sys.argv[1], int(sys.argv[2]), sys.argv[3]
weighted = "--weights" in sys.argv[4:]
s = json.load(open(summary))
edges, position = [], {}
with open(path, encoding="utf-8") as f:
    for number, line in enumerate(f):
        fields = line.split()
        if not fields or fields[0].startswith("#") or (number == 0 and path.endswith(".tsv")):
            continue  # blank lines, comments, the weighted file's header
        for name in fields[:2]:
            position.setdefault(name, len(position))
        edges.append((position[fields[0]], position[fields[1]]))
n = len(position)
entries = [0] * n
for a, b in edges:
    entries[a] += 1
    entries[b] += 1
neighbours = [set() for _ in range(n)]
for a, b in edges:
    neighbours[a].add(b)
    neighbours[b].add(a)
problems = []
def check(what, got, want):
    if got != want:
        problems.append(f"{what}: {got}, expected {want}")
check("processes", s["processes"], processes)
check("nodes", s["nodes"], n)
check("edges", s["edges"], len(edges))
share, graph = [], []
for r in range(processes):
    first, stop = n * r // processes, n * (r + 1) // processes
    owned = stop - first
    own_entries = sum(entries[first:stop])
    ghosts = {u for v in range(first, stop) for u in neighbours[v] if not first <= u < stop}
    share.append(own_entries // 2)
    graph.append(8 * (owned + 1) + 4 * own_entries + 4 * len(ghosts) + owned
                 + (8 * own_entries if weighted else 0))
check("share_edges", s["share_edges"], share)
check("graph_bytes", s["graph_bytes"], graph)
def most(values):
    return max(v / e for v, e in zip(values, share) if e > 0)
for key, values in (("graph_bytes_per_edge", graph), ("peak_bytes_per_edge", s["peak_memory_bytes"]),
                    ("read_peak_bytes_per_edge", s["read_peak_memory_bytes"])):
    if abs(s[key] - most(values)) > 1e-9 * most(values):
        problems.append(f"{key}: {s[key]}, expected {most(values)}")
for r in range(processes):
    if not graph[r] <= s["peak_memory_bytes"][r] or \
            not s["read_peak_memory_bytes"][r] <= s["peak_memory_bytes"][r]:
        problems.append(f"process {r}: part {graph[r]}, read peak "
                        f"{s['read_peak_memory_bytes'][r]}, peak {s['peak_memory_bytes'][r]}")
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
PY
    echo "FAIL: $run"
    failed=1
  else
    echo "ok: $run"
  fi
done
exit $failed
