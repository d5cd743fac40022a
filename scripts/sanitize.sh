#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer
# into ${BUILD_DIR:-build-asan} and runs every test under them. Any report (a
# memory error, undefined behaviour, a leak other than the pool blocks that
# scripts/lsan.supp names) fails the run.
#
#   bash scripts/sanitize.sh                 # g++ 12, libgomp
#   CXX=clang++ bash scripts/sanitize.sh     # clang 14, libomp (build-asan-clang)
#
# Installs what it needs (Debian packages, only those missing), as
# scripts/setup.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."

compiler=${CXX:-g++}
extra=()
case "$compiler" in
  *clang*)
    # The runtimes, libomp for OpenMP, and llvm-symbolizer, which names the
    # frames the leak suppressions match.
    extra=(clang-14 libclang-rt-14-dev libomp-14-dev llvm-14)
    default_dir=build-asan-clang
    ;;
  *)
    default_dir=build-asan
    ;;
esac
export BUILD_DIR=${BUILD_DIR:-$default_dir}
export CXX=$compiler
# The Python module is left out: an instrumented extension cannot be loaded
# into Debian's uninstrumented interpreter.
export CMAKE_ARGS="-DVEMORA_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEMORA_PYTHON_MODULE=OFF ${CMAKE_ARGS:-}"
bash scripts/setup.sh "${extra[@]}"

source scripts/sanitizer-env.sh
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
