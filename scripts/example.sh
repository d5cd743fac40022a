#!/usr/bin/env bash
# Sets everything up, builds and runs the main job on the bundled example graph.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >&2
build_dir=${BUILD_DIR:-build}
"$build_dir/cli/vemora" communities examples/karate.edges
