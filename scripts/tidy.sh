#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over every source file of
# the libraries, the plug-ins, the program, the Python module and the MPI
# program, on the compile commands of ${BUILD_DIR:-build} (configured by
# scripts/setup.sh). Any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh clang-tidy
build_dir=${BUILD_DIR:-build}
[ -f "$build_dir/compile_commands.json" ] || bash scripts/setup.sh
root=$(pwd)
# The Python module's flags hold GCC's -fno-fat-lto-objects, which clang
# does not know.
run-clang-tidy -p "$build_dir" -j "$(nproc)" -quiet -extra-arg=-Wno-ignored-optimization-argument \
  "^$root/(vemora|core|metric|graphio|analysis|cli|python|distributed)/"
