#!/bin/sh
# Installs what is missing, builds everything with ASan and UBSan and runs every test, then
# runs the threaded tests under ThreadSanitizer and every fuzz target for a few seconds.
set -eu
cd "$(dirname "$0")"

./install_packages.sh $(grep -v '^#' packages.txt)

BUILD_DIR="${BUILD_DIR:-build-sanitize}"
LAUNCHER=""
if command -v ccache >/dev/null 2>&1; then LAUNCHER="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"; fi
JOBS="$(nproc 2>/dev/null || echo 2)"

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNAV_SANITIZE=ON $LAUNCHER
cmake --build "$BUILD_DIR" -j "$JOBS"
(
    cd "$BUILD_DIR"
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        ctest --output-on-failure -j "$JOBS"
)

# The threaded tests once more under ThreadSanitizer, which cannot share a build with
# AddressSanitizer: its own folder, only the test programs that hold them.
TSAN_DIR="${TSAN_BUILD_DIR:-build-tsan}"
cmake -S . -B "$TSAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNAV_THREAD_SANITIZE=ON $LAUNCHER
cmake --build "$TSAN_DIR" -j "$JOBS" -t base_tests ergl_tests guicore_tests mapview_tests navilib_tests poi_tests positioning_tests advisor_tests
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    "$TSAN_DIR/base/base_tests" --gtest_filter='Sfs*:JobQueueThread*'
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    "$TSAN_DIR/extcomp/ergl/comps/ergl/code/ergl_tests" --gtest_filter='ErglThreads*'
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    "$TSAN_DIR/extcomp/gui/core/guicore_tests" --gtest_filter='ImageCache*'
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    "$TSAN_DIR/mapview/mapview_tests" --gtest_filter='DrawingThreads*'
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    "$TSAN_DIR/navilib/navilib_tests" --gtest_filter='Guidance*:RoutingOnTown*'
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    "$TSAN_DIR/poi/poi_tests" --gtest_filter='AddressSearch*:PoiAlongRoute*:PoiCategoryTable*:PoiWarner*:PoiOvermapData*'
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    "$TSAN_DIR/positioning/positioning_tests" --gtest_filter='GpsManagerTest*:GpsPortsTest*'
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    "$TSAN_DIR/advisor/advisor_tests" --gtest_filter='*JunctionViewSelectedShownAndDroppedWhileAnotherThreadReads'

# Every fuzz target a few seconds over the seeds our writers make, in a clang build of its own;
# a crash, hang, leak or undefined behaviour fails. Longer runs: ./fuzz.sh.
FUZZ_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"
fuzz/build.sh "$FUZZ_DIR"
rm -rf "$FUZZ_DIR/fuzz-short"
fuzz/run.sh "$FUZZ_DIR" "${FUZZ_SECONDS:-4}" "$FUZZ_DIR/fuzz-short" "$JOBS"
