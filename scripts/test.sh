#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors, checks the habits the
# repository keeps (its format, the layers) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
CMAKE_ARGS="-DVEMORA_WERROR=ON ${CMAKE_ARGS:-}" bash scripts/setup.sh
bash scripts/check-format.sh
bash scripts/check-layers.sh
build_dir=${BUILD_DIR:-build}
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
