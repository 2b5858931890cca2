#!/bin/sh
# Builds the benchmarks (optimised, without sanitizers) and runs each of them.
set -eu
cd "$(dirname "$0")"
# The benchmark library and the peers the benchmarks compare with.
BENCH_PACKAGES="libbenchmark-dev libssl-dev libgmp-dev pkg-config libcairo2-dev libturbojpeg0-dev libnanoflann-dev libboost-dev libpixman-1-dev libboost-graph-dev"
./install_packages.sh $BENCH_PACKAGES
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DNAV_BENCH=ON
cmake --build build-bench
for b in build-bench/bench/*_bench; do
    [ -x "$b" ] && "$b"
done
