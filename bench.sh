#!/bin/sh
# Builds the benchmarks (optimised, without sanitizers) and runs each of them.
set -eu
cd "$(dirname "$0")"
if ! dpkg-query -W -f='${Status}' libbenchmark-dev 2>/dev/null | grep -q "install ok installed"; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends libbenchmark-dev
fi
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DNAV_BENCH=ON
cmake --build build-bench
for b in build-bench/bench/*_bench; do
    [ -x "$b" ] && "$b"
done
