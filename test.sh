#!/bin/sh
# Installs what is missing, builds everything with ASan and UBSan and runs every test, then
# runs the threaded tests under ThreadSanitizer and every fuzz target for a few seconds.
# Prints the wall and CPU seconds of each stage and the compiler cache's hit rate at its end:
# a stage's CPU seconds over the cores a machine has bound its wall time there. JOBS sets the
# parallelism of the builds and tests (the number of cores unless set).
set -eu
cd "$(dirname "$0")"
ROOT="$(pwd -P)"

STAGES=""
STAGE_NAME=""
STAGE_START=0
STAGE_CPU=0
CACHE_BEFORE=""
TIMES="$(mktemp)"
# CPU: the CPU seconds of every child this shell waited for so far (user and system). Run in
# this shell, not in a command substitution, whose subshell has waited for nothing.
cpu_seconds() {
    times >"$TIMES"
    CPU=$(awk 'NR == 2 { split($1, u, "m"); split($2, s, "m"); printf "%d\n", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$TIMES")
}
stage() {
    now=$(date +%s)
    cpu_seconds
    cpu=$CPU
    if [ -n "$STAGE_NAME" ]; then
        STAGES="$STAGES$(printf '  %-34s %6d s %8d CPU s' "$STAGE_NAME" $((now - STAGE_START)) $((cpu - STAGE_CPU)))
"
    fi
    STAGE_NAME="$1"
    STAGE_START=$now
    STAGE_CPU=$cpu
}
cache_count() {
    # Sums the named counters of `ccache --print-stats` output.
    printf '%s\n' "$1" | awk -v names="$2" 'BEGIN { n = split(names, k, " "); for (i = 1; i <= n; i++) want[k[i]] = 1 }
        ($1 in want) { sum += $2 } END { print sum + 0 }'
}
report() {
    status=$?
    stage ""
    rm -f "$TIMES"
    echo "== test.sh stages ($( [ "$status" -eq 0 ] && echo passed || echo "FAILED, status $status")):"
    printf '%s' "$STAGES"
    if [ -n "$CACHE_BEFORE" ]; then
        after="$(ccache --print-stats 2>/dev/null || true)"
        hits=$(( $(cache_count "$after" "direct_cache_hit preprocessed_cache_hit") - $(cache_count "$CACHE_BEFORE" "direct_cache_hit preprocessed_cache_hit") ))
        misses=$(( $(cache_count "$after" "cache_miss") - $(cache_count "$CACHE_BEFORE" "cache_miss") ))
        if [ $((hits + misses)) -gt 0 ]; then
            echo "  compiler cache: $hits hits, $misses misses ($((100 * hits / (hits + misses)))% hits)"
        else
            echo "  compiler cache: nothing compiled"
        fi
    fi
}
trap report EXIT

stage "packages"
./install_packages.sh $(grep -v '^#' packages.txt)

JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

# The compiler cache serves a clone in any other folder of this machine: paths under the source
# root are hashed relative to it. The two builds of the tree take about 250 MB of it.
LAUNCHER=""
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="$ROOT"
    export CCACHE_NOHASHDIR=true
    # Precompiled headers are cached too; they are made just before the files that read them.
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
    export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-2G}"
    LAUNCHER="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
    CACHE_BEFORE="$(ccache --print-stats 2>/dev/null || true)"
fi
# Every build is clang's: it compiles the tree in half the time the default compiler takes with
# the sanitizers. Line tables are all the debug information sanitizer reports need.
CLANG="-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14"
LINES_ONLY="-DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only"
configure() {
    dir="$1"; shift
    # A folder configured for another compiler starts afresh.
    if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++-14$' "$dir/CMakeCache.txt"; then
        rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug $CLANG $LINES_ONLY $LAUNCHER "$@" >/dev/null
}

# The fuzz targets join this build (NAV_FUZZ): the libraries carry the fuzzer's coverage, so one
# compile of the tree serves the tests and the short fuzz run. On a CI machine (CI set) each
# target's files compile several to a compile (NAV_UNITY), a third fewer CPU seconds cold; a
# working tree compiles every file by itself, so an include a file lacks shows, an edit
# compiles that file alone and a clone in another folder finds it in the compiler cache.
# UNITY=ON or UNITY=OFF chooses either way.
stage "sanitizer build"
BUILD_DIR="${BUILD_DIR:-build-sanitize}"
UNITY="${UNITY:-$([ -n "${CI:-}" ] && echo ON || echo OFF)}"
configure "$BUILD_DIR" -DNAV_SANITIZE=ON -DNAV_FUZZ=ON -DNAV_UNITY="$UNITY"
cmake --build "$BUILD_DIR" -j "$JOBS"

# Every C++ file keeps the house format (.clang-format), the .cpp files changed since the last
# commit's parent pass the lint (.clang-tidy) with this build's compile commands, and every path
# the docs name exists.
stage "format, lint and docs"
tools/check-format.sh "${FORMAT_BASE:-HEAD~1}" "$BUILD_DIR"
tools/check-docs.sh

stage "tests"
(
    cd "$BUILD_DIR"
    # Four shares a core (cmake/NavTestSuites.cmake): a group that computes takes four, a
    # scripted run, which mostly waits on the program it plays, one.
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"cpu_quarters": [{"id": "0", "slots": %d}]}]}\n' \
        $((JOBS * 4)) >ctest-resources.json
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        ctest --output-on-failure -j $((JOBS * 4)) --resource-spec-file ctest-resources.json
    # The slowest tests, so that the next one to grow shows.
    echo "Slowest tests (seconds):"
    sed '/^---/q' Testing/Temporary/CTestCostData.txt | grep -v '^---' | sort -k3 -g -r | head -n 10 |
        awk '{ printf "  %8.2f  %s\n", $3, $1 }'
)

# The threaded tests once more under ThreadSanitizer, which cannot share a build with
# AddressSanitizer: its own folder, only the test files that hold them (nav_test's THREADED),
# each target's files compiled several to a compile (NAV_UNITY; the sanitizer build above
# compiles every file by itself).
stage "ThreadSanitizer build and tests"
TSAN_DIR="${TSAN_BUILD_DIR:-build-tsan}"
configure "$TSAN_DIR" -DNAV_THREAD_SANITIZE=ON -DNAV_UNITY=ON
cmake --build "$TSAN_DIR" -j "$JOBS" -t base_tests ergl_tests guicore_tests mapview_tests navilib_tests poi_tests \
    positioning_tests advisor_tests appcore_tests platform_tests navmgmt_tests commands_tests
tsan() {
    TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" "$TSAN_DIR/$1" --gtest_filter="$2"
}
tsan base/base_tests 'Sfs*:JobQueueThread*'
tsan extcomp/ergl/comps/ergl/code/ergl_tests 'ErglThreads*'
tsan extcomp/gui/core/guicore_tests 'ImageCache*:ResourceFileHandlerTest.MembersOpenOnSeveralThreadsAtOnce'
tsan mapview/mapview_tests 'DrawingThreads*:SchematicDrawerThreads*'
tsan navilib/navilib_tests 'Guidance*:RoutingOnTown*:TmcManagerThreads*:MapControlThreads*'
tsan poi/poi_tests 'AddressSearch*:PoiAlongRoute*:PoiCategoryTable*:PoiWarner*:PoiOvermapData*'
tsan positioning/positioning_tests 'GpsManagerTest*:GpsPortsTest*'
tsan advisor/advisor_tests '*JunctionViewSelectedShownAndDroppedWhileAnotherThreadReads'
tsan appcore/appcore_tests 'EventHubThreads*:SessionStateThreads*:DialogHistoryThreads*:PluginCommandsThreads*:MapOverlayThreads*:AppCoreThreads*:RouteJobsThreads*'
tsan platform/platform_tests 'DeviceKeys*:PowerSupplyFolder*:DeviceCard*:InstanceTest*:Sync.*:Thread.*'
tsan navmgmt/navmgmt_tests 'NavFormatterThreads*:SearchSessionThreads*:SearchModelThreads*:MapViewFramesThreads*:FavoritePoiThreads*:HardwareKeyThreads*'
tsan app/commands/commands_tests 'ResolutionThreads*'

# Every fuzz target a few seconds over the seeds our writers make; a crash, hang, leak or
# undefined behaviour fails. Longer runs, in an optimised build of their own: ./fuzz.sh.
stage "fuzz run"
rm -rf "$BUILD_DIR/fuzz-seeds" "$BUILD_DIR/fuzz-short"
"$BUILD_DIR/tools/fuzzseeds/fuzzseeds" "$BUILD_DIR/fuzz-seeds"
fuzz/run.sh "$BUILD_DIR" "${FUZZ_SECONDS:-4}" "$BUILD_DIR/fuzz-short" "$JOBS"
