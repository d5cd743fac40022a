#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (only those that
# are missing), then configures and builds into ${BUILD_DIR:-build}.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build clang-format libgtest-dev libgmock-dev libbenchmark-dev
          libcli11-dev nlohmann-json3-dev libpugixml-dev
          zlib1g-dev libbz2-dev liblzma-dev libzstd-dev)
# The man page is written from the program's help with help2man; the Debian
# package is made by CPack, which reads the libraries' dependencies with
# dpkg-shlibdeps (dpkg-dev) and file.
packages+=(help2man dpkg-dev file)
# Drawing: Graphviz's layout library (its sfdp plug-in comes with libgvc6),
# cairo for PNG and PDF, a font for the notes; Chromium renders the HTML
# report in a test.
packages+=(pkg-config libgraphviz-dev libgvc6 libcairo2-dev fonts-dejavu-core chromium)
# Used by tests only: networkx, igraph and pandas write files for the readers
# and read back our GraphML, GML and GEXF (pydot is networkx's DOT writer,
# scipy writes Matrix Market files); locales lets localedef build a
# decimal-comma locale.
packages+=(python3-networkx python3-igraph python3-pydot python3-scipy python3-pandas locales)
# The Python module: pybind11 and the headers of Debian's python3; numpy
# carries arrays across; pytest, networkx and igraph run its tests; pandas
# DataFrames of edges are taken column-wise.
packages+=(pybind11-dev python3-dev python3-numpy python3-pytest python3-pandas)
# vemora-mpi: Open MPI, its compiler wrappers and mpirun.
packages+=(openmpi-bin libopenmpi-dev)
packages+=("$@")
bash scripts/install-packages.sh "${packages[@]}"

build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja ${CMAKE_ARGS:-}
cmake --build "$build_dir"
