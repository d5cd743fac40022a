#!/usr/bin/env bash
# The table of `mpirun -np P vemora-mpi communities GRAPH` for every P and
# thread count given, compared byte for byte with the table of `vemora
# communities GRAPH --algorithm "Parallel Label Propagation"` with the same
# seed (and the same further options).
#
#   compare_tables.sh VEMORA VEMORA_MPI GRAPH SEED "P..." "THREADS..." [OPTION...]
#
# VEMORA_MPI_OPTIONS: further options for vemora-mpi alone (--reader).
set -euo pipefail
here=$(dirname "$0")
. "$here/mpi_env.sh"
vemora=$1 vemora_mpi=$2 graph=$3 seed=$4 processes=$5 threads=$6
shift 6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$vemora" communities "$graph" --algorithm "Parallel Label Propagation" --seed "$seed" -q \
  "$@" -o "$work/expected" 2>/dev/null
failed=0
for p in $processes; do
  for t in $threads; do
    if ! timeout 60 $MPIRUN -np "$p" "$vemora_mpi" communities "$graph" --seed "$seed" \
        --threads "$t" -q ${VEMORA_MPI_OPTIONS:-} "$@" -o "$work/got" 2>"$work/stderr"; then
      echo "FAIL: -np $p --threads $t ${VEMORA_MPI_OPTIONS:-} $*: exit status $?"
      cat "$work/stderr"
      failed=1
    elif ! cmp -s "$work/expected" "$work/got"; then
      echo "FAIL: -np $p --threads $t ${VEMORA_MPI_OPTIONS:-} $*: the table differs from vemora's"
      diff "$work/expected" "$work/got" | head -20
      failed=1
    else
      echo "ok: -np $p --threads $t ${VEMORA_MPI_OPTIONS:-} $*"
    fi
  done
done
exit $failed
