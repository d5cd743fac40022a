#!/bin/bash
# plp_same_answers.sh: the community tables of "Parallel Label Propagation"
# for a set of graphs, seeds and thread counts, recorded from one build and
# compared with another, so that a change meant to be only faster is seen to
# give every table byte for byte as before.
#
#   bench/plp_same_answers.sh record DIR VEMORA   # tables of that program
#   bench/plp_same_answers.sh check  DIR VEMORA   # the same, compared
#
# DIR holds the graphs (written on the first record) and the tables. VEMORA
# is a `vemora` program whose default plug-in directory holds the measure
# (a build tree's cli/vemora; PLUGINS=DIR names another directory). The
# graphs: Zachary's karate club, planted partitions of 10^4 and 2 * 10^5
# edges and an LFR-like graph, all mixed enough for seeds to differ, a
# random graph, the small planted one with integer weights (as --weights
# reads them) and with self-loops and repeated edges. Seeds 1, 2 and 7;
# threads 1, 2, 3, 8 and 0 (the default), each table compared also with the
# one-thread table of its seed; and the tables of "Label Propagation" for
# the same graphs and seeds (*-lp.tsv).
# Exit status 0 when every table is the same, 1 with the differing names.
set -euo pipefail

mode=${1:?record or check}
dir=${2:?directory}
vemora=${3:?vemora program}
here=$(cd "$(dirname "$0")" && pwd)
graphgen=${GRAPHGEN:-$(dirname "$vemora")/../bench/generators/graphgen}
plugins=()
[[ -n "${PLUGINS:-}" ]] && plugins=(--plugins "$PLUGINS")
mkdir -p "$dir"

graph() { # name, then graphgen arguments
  local name=$1
  shift
  [[ -s "$dir/$name.txt" ]] || "$graphgen" "$@" "out=$dir/$name.txt"
}
if [[ ! -s "$dir/weighted.txt" ]]; then
  cp "$here/../examples/karate.edges" "$dir/karate.txt"
  graph planted-1e4 planted nodes=1000 edges=10000 mixing=0.5 seed=3
  graph planted-2e5 planted nodes=20000 edges=200000 mixing=0.6 seed=5
  graph lfr-1e5 lfr nodes=10000 mixing=0.5 seed=4
  graph random-1e5 random nodes=20000 edges=100000 seed=2
  # Weights 1 to 4 from the line number; self-loops on every 7th line and
  # every 5th line twice.
  awk '{ print $1, $2, 1 + NR % 4 }' "$dir/planted-1e4.txt" >"$dir/weighted.txt.part"
  awk '{ print; if (NR % 5 == 0) print; if (NR % 7 == 0) print $1, $1 }' \
    "$dir/planted-1e4.txt" >"$dir/loops.txt"
  mv "$dir/weighted.txt.part" "$dir/weighted.txt"
fi

failed=()
run() { # graph, seed, threads (lp: "Label Propagation"), extra options
  local g=$1 seed=$2 threads=$3
  shift 3
  local out="$dir/$g-s$seed-t$threads.tsv"
  local table
  if [[ $threads == lp ]]; then
    table=$("$vemora" communities "${plugins[@]}" --algorithm "Label Propagation" \
      --seed "$seed" -q "$dir/$g.txt" 2>/dev/null)
  else
    table=$("$vemora" communities "${plugins[@]}" --algorithm "Parallel Label Propagation" \
      --seed "$seed" --threads "$threads" -q "$@" "$dir/$g.txt")
  fi
  if [[ $mode == record ]]; then
    printf '%s\n' "$table" >"$out"
  elif ! cmp -s <(printf '%s\n' "$table") "$out"; then
    failed+=("$g-s$seed-t$threads")
  fi
  if [[ $threads != 1 && $threads != lp ]] && ! cmp -s "$out" "$dir/$g-s$seed-t1.tsv"; then
    failed+=("$g-s$seed-t$threads (against t1)")
  fi
}
for g in karate planted-1e4 planted-2e5 lfr-1e5 random-1e5 weighted loops; do
  extra=()
  [[ $g == weighted ]] && extra=(--weights)
  for seed in 1 2 7; do
    for threads in 1 2 3 8 0 lp; do
      run "$g" "$seed" "$threads" "${extra[@]}"
    done
  done
done
if ((${#failed[@]})); then
  printf 'different: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "$mode: every table the same ($(ls "$dir"/*.tsv | wc -l) tables in $dir)"
