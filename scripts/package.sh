#!/usr/bin/env bash
# Builds the Debian packages of the project: sets up and builds into
# ${BUILD_DIR:-build} as scripts/setup.sh does, then runs `cpack -G DEB`
# there. The packages (vemora, and vemora-mpi when MPI was found) land in
# $BUILD_DIR/package/ and their paths are printed:
#
#   bash scripts/package.sh
#   sudo apt install ./build/package/vemora_5.0.0_amd64.deb
#   sudo apt install ./build/package/vemora-mpi_5.0.0_amd64.deb   # the MPI program
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=$(cd "${BUILD_DIR:-build}" && pwd)
rm -rf "$build_dir/package"
(cd "$build_dir" && cpack -G DEB -B "$build_dir/package" > "$build_dir/package.log" 2>&1) || {
  cat "$build_dir/package.log" >&2
  exit 1
}
ls "$build_dir"/package/*.deb
