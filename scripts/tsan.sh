#!/usr/bin/env bash
# Builds the parallel measure and its tests with ThreadSanitizer (clang 14,
# whose OpenMP runtime libomp tells ThreadSanitizer about its barriers
# through the Archer tool) into ${BUILD_DIR:-build-tsan} and runs the tests
# that read the host graph and run the measure from many threads. Any data
# race report fails the run.
#
#   bash scripts/tsan.sh
#
# Installs what it needs (Debian packages, only those missing).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-packages.sh clang-14 libclang-rt-14-dev libomp-14-dev llvm-14 \
  g++ cmake ninja-build libgtest-dev libgmock-dev
build_dir=${BUILD_DIR:-build-tsan}
CXX=clang++-14 cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEMORA_SANITIZE=thread -DVEMORA_CLI=OFF
cmake --build "$build_dir" --target ParallelLabelPropagation parallel_label_propagation_test \
  graph_concurrent_read_test

# libomp itself is not instrumented: its own accesses are left out, and Archer
# reports its synchronisation instead.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 ignore_noninstrumented_modules=1"
export OMP_TOOL_LIBRARIES=/usr/lib/llvm-14/lib/libarcher.so
"$build_dir/tests/core/graph_concurrent_read_test"
"$build_dir/tests/metric/parallel_label_propagation_test"
