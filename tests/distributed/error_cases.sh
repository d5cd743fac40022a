#!/usr/bin/env bash
# vemora-mpi's failures, each compared with vemora's on the same input: the
# same message (after the program's name) printed once, the same exit
# status, with several processes; and a job whose process is killed ends,
# never hangs.
#
#   error_cases.sh VEMORA VEMORA_MPI inputs|usage|kill
set -uo pipefail
here=$(dirname "$0")
. "$here/mpi_env.sh"
vemora=$1 vemora_mpi=$2 group=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# An edge list long enough that its faults lie in the ranges of later
# processes: a line with one field at line 20001, a bad weight after it.
python3 - "$work" <<'PY'
import sys
out = sys.argv[1]
with open(f"{out}/one-field.edges", "w") as f:
    for i in range(30000):
        f.write("lonely\n" if i == 20000 else f"{i} {(i * 7) % 30000} 1.5\n")
        if i == 25000:
            f.write("a b c d\n")
# A line past the bound on line length in the middle: the blocks around
# it are cut inside it.
with open(f"{out}/long-line.edges", "w") as f:
    for i in range(3000):
        f.write(("x" * (5 << 20) + " y\n") if i == 1000 else f"{i} {(i * 7) % 3000}\n")
with open(f"{out}/bad-weight.edges", "w") as f:
    for i in range(30000):
        f.write(f"{i} {(i * 7) % 30000} {'heavy' if i in (15000, 29000) else '2'}\n")
PY

# expect NAME STATUS PROCESSES "MPI_ARGS" ARGS...: vemora-mpi with ARGS
# (and MPI_ARGS, its own) on PROCESSES processes exits with STATUS, and its
# first line on standard error is vemora's (run with ARGS) with the
# program's name changed.
expect() {
  local name=$1 status=$2 processes=$3 own=$4
  shift 4
  "$vemora" communities "$@" --algorithm "Parallel Label Propagation" >/dev/null 2>"$work/vemora.err"
  local vemora_status=$?
  timeout 60 $MPIRUN -np "$processes" "$vemora_mpi" communities $own "$@" >/dev/null 2>"$work/mpi.err"
  local got=$?
  # Every line of the program's (the notes, then the error), in order.
  local want_lines got_lines
  want_lines=$(grep '^vemora: ' "$work/vemora.err" | sed 's/^vemora: //')
  got_lines=$(grep '^vemora-mpi: ' "$work/mpi.err" | sed 's/^vemora-mpi: //')
  if [ "$got" != "$status" ] || [ "$vemora_status" != "$status" ]; then
    echo "FAIL: $name: exit status $got (vemora: $vemora_status), expected $status"
    cat "$work/mpi.err"
    failed=1
  elif [ "$want_lines" != "$got_lines" ]; then
    echo "FAIL: $name: the messages differ from vemora's:"
    diff <(echo "$want_lines") <(echo "$got_lines")
    failed=1
  else
    echo "ok: $name: $status, $(echo "$got_lines" | tail -1)"
  fi
}

if [ "$group" = inputs ]; then
for reader in "ranges --block-bytes 4096" ranges leader; do
  expect "a line with one field, read in $reader" 2 3 "--reader $reader" "$work/one-field.edges"
  expect "a bad weight, read in $reader" 2 4 "--reader $reader" "$work/bad-weight.edges" --weights
done
expect "a line too long, read in small blocks" 2 3 "--reader ranges --block-bytes 65536" \
  "$work/long-line.edges"
expect "a missing file" 2 2 "" "$work/missing.edges"
expect "an unwritable output" 1 2 "" "$work/one-field.edges" -o "$work/no/such/dir/out.tsv"
fi

# Usage errors: CLI11's statuses and messages, as vemora's.
usage() {
  local name=$1 status=$2
  shift 2
  timeout 60 $MPIRUN -np 2 "$vemora_mpi" "$@" >/dev/null 2>"$work/mpi.err"
  local got=$?
  if [ "$got" != "$status" ]; then
    echo "FAIL: $name: exit status $got, expected $status"
    cat "$work/mpi.err"
    failed=1
  else
    echo "ok: $name: $status, $(head -1 "$work/mpi.err")"
  fi
}
if [ "$group" = usage ]; then
usage "an output format that is no table" 105 communities "$work/one-field.edges" --format gml
usage "an unknown option" 109 communities "$work/one-field.edges" --colour
usage "too many threads" 105 communities "$work/one-field.edges" --threads 5000
usage "no input" 106 communities
fi

# A process killed while the others wait for process 0's read of a pipe
# that never ends: mpirun ends the whole job.
if [ "$group" = kill ]; then
mkfifo "$work/pipe"
sleep 120 >"$work/pipe" &
holder=$!
timeout 60 $MPIRUN -np 3 "$vemora_mpi" communities - <"$work/pipe" >/dev/null 2>"$work/mpi.err" &
job=$!
# The job's processes: children of mpirun, the child of timeout.
victim=""
for _ in $(seq 100); do
  launcher=$(pgrep -P "$job" | head -1)
  [ -n "$launcher" ] && victim=$(pgrep -P "$launcher" | sed -n 2p)
  [ -n "$victim" ] && break
  sleep 0.1
done
if [ -z "$victim" ]; then
  echo "FAIL: the processes of the job were not found"
  failed=1
  kill "$job" 2>/dev/null
else
  sleep 1
  kill -9 "$victim"
  wait "$job"
  got=$?
  if [ "$got" = 0 ] || [ "$got" = 124 ]; then
    echo "FAIL: a killed process: the job ended with $got (124: it hung)"
    failed=1
  else
    echo "ok: a killed process ends the job, status $got"
  fi
fi
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
fi
exit $failed
