#!/bin/sh
# fuzz/build.sh <build folder>: the fuzz targets in a clang build of their own (every library
# they link instrumented for them) and every target's seeds written by tools/fuzzseeds into
# <build folder>/fuzz-seeds. Used by ./fuzz.sh (test.sh builds the targets with its tests).
set -eu
cd "$(dirname "$0")/.."
DIR="$1"
LAUNCHER=""
if command -v ccache >/dev/null 2>&1; then LAUNCHER="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"; fi
JOBS="$(nproc 2>/dev/null || echo 2)"
# Line tables are all the debug information a finding's stack needs.
CC=clang-14 CXX=clang++-14 cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNAV_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only $LAUNCHER >/dev/null
cmake --build "$DIR" -j "$JOBS" -t fuzz_all
"$DIR/tools/fuzzseeds/fuzzseeds" "$DIR/fuzz-seeds"
