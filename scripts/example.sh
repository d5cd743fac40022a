#!/usr/bin/env bash
# Sets everything up, builds, and finds the communities of the bundled
# example graph with a fixed seed, so that it prints exactly what the README
# shows (the two time lines of the summary aside). The set-up's own output
# goes to ${BUILD_DIR:-build}/setup.log, shown only when the set-up fails;
# on a terminal one line says what is going on while it runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
mkdir -p "$build_dir"
log=$build_dir/setup.log
terminal=false
[ -t 2 ] && terminal=true
if $terminal; then
  printf 'example.sh: setting up and building (log: %s) ...' "$log" >&2
fi
if ! bash scripts/setup.sh > "$log" 2>&1; then
  if $terminal; then printf '\n' >&2; fi
  cat "$log" >&2
  echo "example.sh: the set-up failed (its output above is kept in $log)" >&2
  exit 1
fi
if $terminal; then printf '\r\033[K' >&2; fi
"$build_dir/cli/vemora" communities examples/karate.edges --seed 1
