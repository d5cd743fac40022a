#!/usr/bin/env bash
# The performance figures of docs/PERFORMANCE.md, in one command:
#
#   bash scripts/bench.sh
#
# 1. installs what is missing (Debian: libigraph-dev, libbenchmark-dev,
#    gnuplot-nox, time, and the build tools);
# 2. builds a Release tree with -DVEMORA_BENCH=ON in build-bench;
# 3. writes the benchmark graphs with bench/generators (fixed seeds) into
#    build-bench/graphs, skipping files already written with the same command;
# 4. runs bench/compare_igraph on each graph (ours, igraph, the baseline, in
#    one process), `vemora communities` next to bench/e2e/igraph_communities
#    under /usr/bin/time -v on the planted-partition graph of 10^7 edges, and
#    bench/e2e/edgelist_read (ours and igraph's read + build alone, on every
#    processor, on two and on one), and the microbenchmarks;
# 5. writes the tables between the figure markers of docs/PERFORMANCE.md and
#    the plot docs/performance-time-vs-edges.png (bench/compare_igraph_report.py).
#
# Settings (environment): BUILD_DIR [build-bench], GRAPH_DIR
# [$BUILD_DIR/graphs], REPS [3] repetitions per contender, JOBS [4] build
# jobs, GRAPHS [all] names of the graphs to run (see the table below; the
# small graphs run more often than REPS),
# E2E_REPS [3], MICRO [1] (0 skips the microbenchmarks), PARALLEL [1] (0
# skips "Parallel Label Propagation"), REPORT [1] (0 leaves docs/ alone). Raw outputs stay in $BUILD_DIR/bench-results.
# The whole run takes about 25 minutes, most of it igraph's label
# propagation (about 6 minutes on random-1e6 alone).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${BUILD_DIR:-build-bench}
graph_dir=${GRAPH_DIR:-$build_dir/graphs}
results=$build_dir/bench-results
reps=${REPS:-3}
jobs=${JOBS:-4}
e2e_reps=${E2E_REPS:-3}

# ---- 1. packages -----------------------------------------------------------
packages=(g++ cmake ninja-build pkg-config libigraph-dev libbenchmark-dev libgtest-dev
          libgmock-dev libcli11-dev nlohmann-json3-dev libpugixml-dev gnuplot-nox time
          python3-networkx)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "bench.sh: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# ---- 2. build ----------------------------------------------------------------
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEMORA_BENCH=ON \
  -DVEMORA_TESTS=OFF -DVEMORA_PYTHON_MODULE=OFF -DVEMORA_MAN=OFF > /dev/null
cmake --build "$build_dir" -j "$jobs"
bin=$build_dir/bench
for program in "$bin/generators/graphgen" "$bin/compare_igraph" "$bin/e2e/igraph_communities" \
               "$build_dir/cli/vemora"; do
  [ -x "$program" ] || { echo "bench.sh: $program was not built" >&2; exit 1; }
done

# ---- 3. graphs ---------------------------------------------------------------
# name | generator arguments | repetitions of ours and the baseline (- for
# REPS) | igraph repetitions (- for the same). The small graphs run more
# often, so that the median is a warm run; igraph runs once where one run
# takes minutes, and not at all on the path, where its label propagation had
# not finished after 7 minutes.
graph_table=(
  "planted-1e5|planted nodes=10000 edges=100000|15|-"
  "planted-1e6|planted nodes=100000 edges=1000000|9|-"
  "lfr-1e5|lfr nodes=100000|9|-"
  "preferential-1e6|preferential nodes=1000000 attach=5|-|1"
  "random-1e6|random nodes=1000000 edges=5000000|-|1"
  "planted-1e7|planted nodes=1000000 edges=10000000|-|-"
  "star-1e6|star leaves=1000000|-|-"
  "path-1e6|path nodes=1000000|-|0"
)
wanted=" ${GRAPHS:-} "
mkdir -p "$graph_dir" "$results"
selected=()
for row in "${graph_table[@]}"; do
  IFS='|' read -r name arguments _ _ <<< "$row"
  [ "$wanted" = "  " ] || [[ "$wanted" == *" $name "* ]] || continue
  selected+=("$row")
  file=$graph_dir/$name.txt
  if [ -s "$file" ] && [ "$(cat "$file.args" 2>/dev/null)" = "$arguments" ]; then
    continue
  fi
  # shellcheck disable=SC2086 # the arguments are words
  "$bin/generators/graphgen" $arguments out="$file"
  echo "$arguments" > "$file.args"
done

# ---- 4. runs -----------------------------------------------------------------
machine_note() {
  echo "load average before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
}
machine_note > "$results/load.txt"
lscpu > "$results/lscpu.txt"

rm -f "$results/compare.tsv"
: > "$results/compare.log"
for row in "${selected[@]}"; do
  IFS='|' read -r name arguments graph_reps igraph_reps <<< "$row"
  [ "$graph_reps" = "-" ] && graph_reps=$reps
  [ "$igraph_reps" = "-" ] && igraph_reps=$graph_reps
  echo "bench.sh: comparing on $name"
  "$bin/compare_igraph" --reps "$graph_reps" --igraph-reps "$igraph_reps" --name "$name" \
    --tsv "$results/compare.tsv" "$graph_dir/$name.txt" | tee -a "$results/compare.log"
done

# Elapsed seconds and peak resident kilobytes from /usr/bin/time -v.
timed() {
  local log=$1
  shift
  /usr/bin/time -v "$@" 2> "$log" > /dev/null
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0;
                                          for (i = 1; i <= n; ++i) s = s * 60 + t[i] }
              /Maximum resident set size/ { kb = $2 }
              END { printf "%.3f\t%d\n", s, kb }' "$log"
}

e2e_graph=$graph_dir/planted-1e7.txt
if [ -s "$e2e_graph" ] && [[ " ${selected[*]} " == *"planted-1e7|"* ]]; then
  echo "bench.sh: end to end on planted-1e7"
  printf 'program\trep\tseconds\tpeak_kb\n' > "$results/e2e.tsv"
  for ((r = 1; r <= e2e_reps; ++r)); do
    printf 'vemora\t%d\t%s\n' "$r" "$(timed "$results/e2e-vemora.log" "$build_dir/cli/vemora" \
      communities --seed 1 -q -o "$results/e2e-vemora.tsv" "$e2e_graph")" >> "$results/e2e.tsv"
    printf 'igraph\t%d\t%s\n' "$r" "$(timed "$results/e2e-igraph.log" \
      "$bin/e2e/igraph_communities" "$e2e_graph" "$results/e2e-igraph.tsv" 1)" >> "$results/e2e.tsv"
  done
  cat "$results/e2e.tsv"
fi

# "Parallel Label Propagation" beside "Label Propagation" and igraph: quality
# over 10 seeds on the networkx graphs (bench/quality/make_graphs.py), then
# time over thread counts on the planted graph of 10^7 edges.
if [ "${PARALLEL:-1}" != 0 ]; then
  echo "bench.sh: Parallel Label Propagation"
  rm -f "$results/parallel.tsv"
  /usr/bin/python3 bench/quality/make_graphs.py "$graph_dir/quality"
  for g in karate lesmis florentine football-like geometric-4941 powerlaw-36692 lfr-1000 \
           planted-8x25 planted-100x100; do
    truth=()
    [ -f "$graph_dir/quality/$g.truth" ] && truth=(--truth "$graph_dir/quality/$g.truth")
    "$bin/compare_parallel" --seeds 10 --threads 1,15 --reps 3 --serial-reps 3 --igraph-reps 3 \
      "${truth[@]}" --name "$g" --tsv "$results/parallel.tsv" "$graph_dir/quality/$g.txt" \
      | tee -a "$results/parallel.log"
  done
  if [ -s "$graph_dir/planted-1e7.txt" ]; then
    "$bin/compare_parallel" --seeds 3 --igraph-seeds 2 --serial-seeds 1 --threads 1,2,4,8,15 \
      --reps 3 --name planted-1e7 --tsv "$results/parallel.tsv" "$graph_dir/planted-1e7.txt" \
      | tee -a "$results/parallel.log"
  fi
fi

# Reading planted-1e7 alone, ours next to igraph's, each in a process of its
# own: on every processor, on two (taskset -c 0,1) and ours on one.
if [ -s "$e2e_graph" ] && [ -x "$bin/e2e/edgelist_read" ] &&
   [[ " ${selected[*]} " == *"planted-1e7|"* ]]; then
  echo "bench.sh: reading planted-1e7"
  printf 'program\tcpus\trep\tseconds\tgraph_mb\tpeak_mb\n' > "$results/read.tsv"
  all_cpus="0-$(($(nproc) - 1))"
  for ((r = 1; r <= e2e_reps; ++r)); do
    for run in "ours $all_cpus" "igraph $all_cpus" "ours 0,1" "igraph 0,1" "ours 0"; do
      read -r who cpus <<< "$run"
      line=$(env -u OMP_NUM_THREADS taskset -c "$cpus" "$bin/e2e/edgelist_read" "$who" "$e2e_graph")
      printf '%s\t%s\t%d\t%s\n' "$who" "$cpus" "$r" "$(sed -E \
        's/.*seconds=([0-9.]+) graph_mb=([0-9.]+) peak_mb=([0-9.]+).*/\1\t\2\t\3/' <<< "$line")" \
        >> "$results/read.tsv"
    done
  done
  cat "$results/read.tsv"
fi

if [ "${MICRO:-1}" != 0 ]; then
  for b in graph_walk_bench propagation_pass_bench graph_build_bench mutable_container_bench; do
    [ -x "$bin/$b" ] || continue
    echo "bench.sh: $b"
    "$bin/$b" --benchmark_counters_tabular=true | tee "$results/$b.txt"
  done
fi

# ---- 5. report ---------------------------------------------------------------
if [ "${REPORT:-1}" != 0 ]; then
  python3 bench/compare_igraph_report.py --results "$results" --doc docs/PERFORMANCE.md \
    --plot docs/performance-time-vs-edges.png
  if [ -s "$results/parallel.tsv" ]; then
    python3 bench/compare_parallel_report.py --results "$results" --doc docs/PERFORMANCE.md \
      --plot docs/performance-parallel-threads.png
  fi
fi
