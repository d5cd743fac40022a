#!/bin/bash
# plp_side_by_side.sh: `vemora communities --algorithm "Parallel Label
# Propagation"` beside the bare program (bench/bare_plp.cpp) by graph size and
# thread count, whole processes and their steps, in the same minutes.
#
#   bench/plp_side_by_side.sh BUILD [SIZES] [THREADS]
#
# BUILD: a Release build tree configured with -DVEMORA_BENCH=ON. SIZES: edge
# counts of planted graphs (10 edges per node, graphgen's defaults),
# default "1e5 1e6 1e7"; THREADS: default "1 2 4 8 12". Graphs are written
# once into BUILD/graphs. For each size and count the two programs run
# alternately REPS times (default 3), pinned to processors 0..count-1
# (taskset), and the median is printed: the whole process (seconds and peak
# resident MB from /usr/bin/time, bytes per edge), then the steps each
# reports (ours: read and run from the summary, and the run's steps from
# plp_phases; bare: read, build, propagate). Every line ends with the load
# average at its start (`uptime`), since the machine may be shared. Graphs
# of 10^8 edges and more run under `flock /tmp/bigmem.lock`, so that only
# one run that large happens at a time.
set -euo pipefail

build=${1:?build tree}
sizes=${2:-1e5 1e6 1e7}
counts=${3:-1 2 4 8 12}
reps=${REPS:-3}
graphs=$build/graphs
mkdir -p "$graphs"
vemora=$build/cli/vemora
bare=$build/bench/bare_plp
phases=$build/bench/plp_phases

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
load() { cut -d' ' -f1 /proc/loadavg; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# The median of field $1 (key=value) over lines on standard input.
field() { grep -o "$1=[0-9.e+-]*" | cut -d= -f2 | median; }

printf '%-6s %3s | %8s %7s %5s %6s %6s | %8s %7s %5s %6s %6s %6s | %5s %4s\n' \
  edges thr ours_s MB B/edge read run bare_s MB B/edge read build prop ratio load
for size in $sizes; do
  edges=$(printf '%.0f' "$size")
  graph=$graphs/planted-$size.txt
  [[ -s $graph ]] || "$build/bench/generators/graphgen" planted "nodes=$((edges / 10))" \
    "edges=$edges" "out=$graph"
  lock=()
  ((edges >= 100000000)) && lock=(flock /tmp/bigmem.lock)
  for t in $counts; do
    cpus=0-$((t - 1))
    start_load=$(load)
    ours=() bareout=()
    for ((r = 0; r < reps; ++r)); do
      "${lock[@]}" /usr/bin/time -o "$tmp/time" -f 'wall=%e rss=%M' taskset -c "$cpus" \
        "$vemora" communities --algorithm "Parallel Label Propagation" --threads "$t" \
        --seed 1 -q -o /dev/null --summary-json "$tmp/summary" "$graph"
      ours+=("$(cat "$tmp/time") $(tr -d ' ",' <"$tmp/summary" | sed 's/:/=/' | tr '\n' ' ')")
      "${lock[@]}" /usr/bin/time -o "$tmp/time" -f 'wall=%e rss=%M' taskset -c "$cpus" \
        "$bare" --threads "$t" "$graph" >"$tmp/bare"
      bareout+=("$(cat "$tmp/time" "$tmp/bare" | tr '\n' ' ')")
    done
    o() { printf '%s\n' "${ours[@]}" | field "$1"; }
    b() { printf '%s\n' "${bareout[@]}" | field "$1"; }
    ow=$(o wall) orss=$(o rss) bw=$(b wall) brss=$(b rss)
    printf '%-6s %3s | %8s %7.0f %5.1f %6.3f %6.3f | %8s %7.0f %5.1f %6.3f %6.3f %6.3f | %5.2f %4s\n' \
      "$size" "$t" "$ow" "$(echo "$orss / 1024" | bc -l)" \
      "$(echo "$orss * 1024 / $edges" | bc -l)" "$(o read_seconds)" "$(o run_seconds)" \
      "$bw" "$(echo "$brss / 1024" | bc -l)" "$(echo "$brss * 1024 / $edges" | bc -l)" \
      "$(b read)" "$(b build)" "$(b propagate)" "$(echo "$ow / $bw" | bc -l)" "$start_load"
    if [[ -x $phases ]]; then
      echo "        ours, the run's steps: $("${lock[@]}" taskset -c "$cpus" "$phases" \
        --threads "$t" --reps "$reps" "$graph" | tail -1) load $(load)"
    fi
  done
done
