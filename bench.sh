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
# The program on a region's device root (BENCH_REGION=10x10000 the full region, or a smaller
# TxS): run.sh builds the Release program and the root once, bench/region/run.sh times it.
if [ -n "${BENCH_REGION:-}" ]; then
    ./run.sh --region="$BENCH_REGION" --smoke
    bench/region/run.sh build-run "build-run/region-$BENCH_REGION/root"
    NAV_REGION_ROOT="build-run/region-$BENCH_REGION/root" build-bench/bench/regionzoom_bench
fi
