#!/bin/sh
# ./fuzz.sh [seconds per target] [targets...]: the longer fuzz run, never part of ./test.sh.
# Builds the targets (clang, build-fuzz) and runs them side by side on every core for the
# given seconds (60 unless given); grown corpora and findings stay in build-fuzz/fuzz-corpus.
set -eu
cd "$(dirname "$0")"
./install_packages.sh $(grep -v '^#' packages.txt)
FUZZ_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"
SECS="${1:-60}"
[ $# -gt 0 ] && shift
fuzz/build.sh "$FUZZ_DIR"
fuzz/run.sh "$FUZZ_DIR" "$SECS" "$FUZZ_DIR/fuzz-corpus" "$(nproc 2>/dev/null || echo 2)" "$@"
