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
#
# Targets run FUZZ_JOBS at a time (default: the number of processors, at
# most 4). Installs what it needs (Debian packages, only those missing).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(clang-14 libclang-rt-14-dev libomp-14-dev llvm-14 cmake ninja-build
          libcli11-dev nlohmann-json3-dev libpugixml-dev
          zlib1g-dev libbz2-dev liblzma-dev libzstd-dev)
bash scripts/install-packages.sh "${packages[@]}"

build_dir=${BUILD_DIR:-build-libfuzzer}
seconds=${FUZZ_SECONDS:-60}
out=${FUZZ_OUT:-$build_dir/fuzz-out}
jobs=${FUZZ_JOBS:-$(nproc)}
[ "$jobs" -le 4 ] || jobs=4

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

CXX=clang++-14 cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEMORA_FUZZ=ON -DVEMORA_SANITIZE=address,undefined -DVEMORA_TESTS=OFF \
  -DVEMORA_PYTHON_MODULE=OFF -DVEMORA_MAN=OFF >/dev/null
cmake --build "$build_dir" --target "${targets[@]}"

source scripts/sanitizer-env.sh
root=$(pwd)
bin=$(cd "$build_dir/fuzz" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)

# Runs one target in its own directory; its log ends with libFuzzer's
# statistics.
run_target() {
  local target=$1 dir="$out/$1"
  rm -rf "$dir"
  mkdir -p "$dir/corpus"
  cp "$root/fuzz/corpus/$target"/* "$dir/corpus/"
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536
                 -print_final_stats=1 -artifact_prefix="$dir/")
  [ -f "$root/fuzz/$target.dict" ] && options+=(-dict="$root/fuzz/$target.dict")
  local status=0
  (cd "$dir" && timeout $((seconds + 120)) "$bin/$target" "${options[@]}" corpus >log 2>&1) ||
    status=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log")
  if [ "$status" -ne 0 ]; then
    echo "FAIL $target (exit status $status, ${runs:-?} executions); log: $dir/log"
    grep -E 'ERROR|round trip|disagree|runtime error|Test unit written' "$dir/log" | head -5 || true
    return 1
  fi
  echo "ok   $target: ${runs:-?} executions in ${seconds} s"
}

failed=0
pids=()
for target in "${targets[@]}"; do
  run_target "$target" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
exit $failed
