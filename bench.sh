#!/bin/sh
# Builds the benchmarks (optimised, without sanitizers) and runs each of them.
set -eu
cd "$(dirname "$0")"
# The benchmark library and the peers the benchmarks compare with.
BENCH_PACKAGES="libbenchmark-dev libssl-dev libgmp-dev pkg-config libcairo2-dev libturbojpeg0-dev libnanoflann-dev"
missing=""
for pkg in $BENCH_PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $pkg"
    fi
done
if [ -n "$missing" ]; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DNAV_BENCH=ON
cmake --build build-bench
for b in build-bench/bench/*_bench; do
    [ -x "$b" ] && "$b"
done
