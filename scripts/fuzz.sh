#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang 14, AddressSanitizer and
# UndefinedBehaviorSanitizer into ${BUILD_DIR:-build-libfuzzer}, then runs
# each for FUZZ_SECONDS (default 60) from a copy of its seed corpus
# (fuzz/corpus/<target>/, left untouched). Any crash, sanitizer report, leak,
# timeout or model mismatch fails the script; the input at fault is kept in
# ${FUZZ_OUT:-$BUILD_DIR/fuzz-out}/<target>/ and its path printed.
#
#   bash scripts/fuzz.sh                        # every target
#   FUZZ_SECONDS=600 bash scripts/fuzz.sh gml_reader_fuzz
#   nice bash scripts/fuzz.sh --long            # the campaign beyond CI
#   nice bash scripts/fuzz.sh --long gml_reader_fuzz=5000000 pajek_reader_fuzz
#
# --long is a campaign: each target runs until FUZZ_RUNS executions (default
# 10^7, or RUNS for a target named as NAME=RUNS, so that a campaign can go on
# to a total; FUZZ_SECONDS, if set, bounds the time as well) on a kept corpus,
# ${FUZZ_CORPUS:-$BUILD_DIR/fuzz-corpus}/<target>/, which the next campaign
# resumes from (the seed corpus is read beside it, never written). At the end
# one line per target gives its executions, time, coverage (libFuzzer's
# edges "cov" and features "ft"), corpus size and finds (inputs kept in the
# target's fuzz-out directory); the same lines go to
# $FUZZ_OUT/campaign.txt.
#
# Targets run FUZZ_JOBS at a time (default: the number of processors, at
# most 4; a campaign may ask for one job per target): a job starts as soon as
# any running one ends. A target stopped by hand (SIGINT or SIGTERM:
# libFuzzer's status 72) is reported as stopped, not as a find. The build
# uses FUZZ_BUILD_JOBS (default 5) processes. Installs what it needs (Debian
# packages, only those missing).
set -euo pipefail
cd "$(dirname "$0")/.."

long=0
if [ "${1:-}" = "--long" ]; then
  long=1
  shift
fi

packages=(clang-14 libclang-rt-14-dev libomp-14-dev llvm-14 cmake ninja-build
          libcli11-dev nlohmann-json3-dev libpugixml-dev
          zlib1g-dev libbz2-dev liblzma-dev libzstd-dev)
bash scripts/install-packages.sh "${packages[@]}"

build_dir=${BUILD_DIR:-build-libfuzzer}
seconds=${FUZZ_SECONDS:-60}
out=${FUZZ_OUT:-$build_dir/fuzz-out}
jobs=$(nproc)
[ "$jobs" -le 4 ] || jobs=4
jobs=${FUZZ_JOBS:-$jobs}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

CXX=clang++-14 cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEMORA_FUZZ=ON -DVEMORA_SANITIZE=address,undefined -DVEMORA_TESTS=OFF \
  -DVEMORA_PYTHON_MODULE=OFF -DVEMORA_MAN=OFF >/dev/null
cmake --build "$build_dir" -j "${FUZZ_BUILD_JOBS:-5}" --target "${targets[@]%%=*}"

source scripts/sanitizer-env.sh
root=$(pwd)
bin=$(cd "$build_dir/fuzz" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)

if [ $long -eq 1 ]; then
  # The readers' OpenMP threads sleep while they wait, as on a shared
  # machine a spinning wait takes the time of the thread it waits for.
  export OMP_WAIT_POLICY=${OMP_WAIT_POLICY:-passive}
  corpora=${FUZZ_CORPUS:-$build_dir/fuzz-corpus}
  mkdir -p "$corpora"
  corpora=$(cd "$corpora" && pwd)
fi

# Runs one target in its own directory; its log ends with libFuzzer's
# statistics.
run_target() {
  local target=${1%%=*} dir="$out/${1%%=*}" runs_wanted=${FUZZ_RUNS:-10000000}
  [ "$1" = "$target" ] || runs_wanted=${1#*=}
  rm -rf "$dir"
  mkdir -p "$dir"
  local corpus options
  if [ $long -eq 1 ]; then
    corpus=("$corpora/$target" "$root/fuzz/corpus/$target")
    mkdir -p "${corpus[0]}"
    # A long timeout: on a shared machine a niced campaign can be starved
    # for seconds, and a find must be a slow input, not a slow machine.
    options=(-runs="$runs_wanted" -max_total_time="${FUZZ_SECONDS:-0}" -max_len=8192
             -timeout=60)
  else
    mkdir -p "$dir/corpus"
    cp "$root/fuzz/corpus/$target"/* "$dir/corpus/"
    corpus=(corpus)
    options=(-max_total_time="$seconds" -max_len=65536 -timeout=10)
  fi
  options+=(-rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/")
  [ -f "$root/fuzz/$target.dict" ] && options+=(-dict="$root/fuzz/$target.dict")
  local status=0 limit=$((seconds + 120)) started=$SECONDS
  [ $long -eq 1 ] && limit=0
  (cd "$dir" && timeout $limit "$bin/$target" "${options[@]}" "${corpus[@]}" >log 2>&1) ||
    status=$?
  local runs elapsed=$((SECONDS - started))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log")
  if [ $long -eq 1 ]; then
    local cov ft finds size
    cov=$(grep -o 'cov: [0-9]*' "$dir/log" | tail -1 | cut -d' ' -f2)
    ft=$(grep -o 'ft: [0-9]*' "$dir/log" | tail -1 | cut -d' ' -f2)
    finds=$(find "$dir" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
              -o -name 'oom-*' \) | wc -l)
    size=$(find "${corpus[0]}" -type f | wc -l)
    local end=""
    if [ "$status" -eq 72 ] && [ "$finds" -eq 0 ]; then
      end="  (stopped by hand)"
    elif [ "$status" -ne 0 ] && [ "$finds" -eq 0 ]; then
      finds=1
    fi
    printf '%-30s %10s executions %7s s  cov %6s  ft %7s  corpus %6s  finds %s%s\n' \
      "$target" "${runs:-?}" "$elapsed" "${cov:-?}" "${ft:-?}" "$size" "$finds" "$end" |
      tee -a "$out/campaign.txt"
    # A target stopped by hand has found nothing: its kept corpus is resumed.
    [ "$status" -eq 72 ] && [ "$finds" -eq 0 ] && return 0
  fi
  if [ "$status" -ne 0 ]; then
    echo "FAIL $target (exit status $status, ${runs:-?} executions); log: $dir/log"
    grep -E 'ERROR|round trip|community table|disagree|runtime error|Test unit written' \
      "$dir/log" | head -5 || true
    return 1
  fi
  [ $long -eq 1 ] || echo "ok   $target: ${runs:-?} executions in ${seconds} s"
}

[ $long -eq 0 ] || : >"$out/campaign.txt"
failed=0
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    # Whichever job ends first makes room for the next target.
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
