#!/usr/bin/env bash
# vemora-mpi on one machine: a generated planted graph of 10^8 edges run with
# P = 1, 2, 4, 8 processes and the thread counts given, each table checked
# against the first run's; time, peak memory per process (of the read and of
# the whole run, in MiB and in bytes per edge of a process's share), graph
# bytes per edge of a share and bytes sent per pass, from --summary-json,
# with the machine's load (uptime's 1-minute average) before and after each
# run. Runs hold /tmp/bigmem.lock (they need several GB), one at a time.
#
#   bash bench/mpi_scaling.sh [BUILD_DIR] [GRAPHGEN] [EDGES] ["P:T ..."]
#
# BUILD_DIR holds distributed/vemora-mpi (default build); GRAPHGEN the
# generator (default: built into build-bench with -DVEMORA_BENCH=ON); EDGES
# the graph's edges (default 100000000, nodes a tenth of it); the pairs of
# processes and threads default to "1:1 2:1 4:1 8:1 1:4 2:4 4:2 4:4".
# Writes WORK_DIR/mpi-scaling-<EDGES>.tsv (WORK_DIR: /tmp/vemora-mpi-bench,
# which also holds the graph) and prints it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
graphgen=${2:-}
edges=${3:-100000000}
runs=${4:-"1:1 2:1 4:1 8:1 1:4 2:4 4:2 4:4"}
nodes=$((edges / 10))

if [ -z "$graphgen" ]; then
  cmake -S . -B build-bench -G Ninja -DVEMORA_BENCH=ON >/dev/null
  cmake --build build-bench --target graphgen >/dev/null
  graphgen=build-bench/bench/generators/graphgen
fi
export OMPI_ALLOW_RUN_AS_ROOT=${OMPI_ALLOW_RUN_AS_ROOT:-1}
export OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=${OMPI_ALLOW_RUN_AS_ROOT_CONFIRM:-1}
export OMPI_MCA_pml=${OMPI_MCA_pml:-ob1}
export OMPI_MCA_btl=${OMPI_MCA_btl:-self,vader}
export OMP_WAIT_POLICY=${OMP_WAIT_POLICY:-passive}

work=${WORK_DIR:-/tmp/vemora-mpi-bench}
mkdir -p "$work"
graph=$work/planted-$edges.edges
if [ ! -s "$graph" ]; then
  flock /tmp/bigmem.lock "$graphgen" planted nodes=$nodes edges=$edges out="$graph"
fi
out=$work/mpi-scaling-$edges.tsv
printf 'processes\tthreads\tseconds\tread_s\trun_s\tpasses\tpeak_MiB\tpeak_B_per_edge\tread_peak_MiB\tread_peak_B_per_edge\tgraph_B_per_edge\tsent_MiB_per_pass\tload_before\tload_after\n' >"$out"
reference=""
for run in $runs; do
  p=${run%%:*} t=${run#*:}
  load=$(cut -d' ' -f1 /proc/loadavg)
  start=$(date +%s.%N)
  flock /tmp/bigmem.lock mpirun --oversubscribe -np "$p" "$build/distributed/vemora-mpi" \
    communities "$graph" --seed 1 --threads "$t" -q -o "$work/table-$p-$t.tsv" \
    --summary-json "$work/summary-$p-$t.json"
  end=$(date +%s.%N)
  load_after=$(cut -d' ' -f1 /proc/loadavg)
  if [ -z "$reference" ]; then
    reference=$work/table-$p-$t.tsv
  elif ! cmp -s "$reference" "$work/table-$p-$t.tsv"; then
    echo "the table of -np $p --threads $t differs from $reference" >&2
    exit 1
  else
    rm "$work/table-$p-$t.tsv"
  fi
  /usr/bin/python3 - "$work/summary-$p-$t.json" "$p" "$t" "$start" "$end" "$load" "$load_after" \
    >>"$out" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
p, t, start, end = sys.argv[2], sys.argv[3], float(sys.argv[4]), float(sys.argv[5])
print("\t".join(str(x) for x in (
    p, t, f"{end - start:.1f}", f"{s['read_seconds']:.1f}", f"{s['run_seconds']:.1f}",
    s["passes"], f"{max(s['peak_memory_bytes']) / 2**20:.0f}", f"{s['peak_bytes_per_edge']:.1f}",
    f"{max(s['read_peak_memory_bytes']) / 2**20:.0f}", f"{s['read_peak_bytes_per_edge']:.1f}",
    f"{s['graph_bytes_per_edge']:.1f}", f"{max(s['bytes_sent_per_pass']) / 2**20:.1f}",
    sys.argv[6], sys.argv[7])))
PY
done
column -t "$out"
