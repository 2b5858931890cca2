#!/bin/sh
# The end-to-end runs under load, for the next change of the runs (not a stage of ./test.sh):
# a fresh clone of a commit builds the sanitizer build as ./test.sh does, then runs the scripted
# entries ROUNDS times in a row while a parallel build of the tree in another folder (and,
# when it is done, the next) keeps the cores busy. A failed run's report folder is kept and
# named; the summary lists every entry that failed in any round. The load build is the sanitizer
# build without the compiler cache: each pass's wall and CPU seconds are noted (load-times.txt),
# the cold build's cost.
#
#   tools/stress-runs.sh [--rounds N] [--pattern REGEX] [--jobs N] [--load-jobs N] [--work DIR]
#                        [--build DIR | COMMIT]
#
# COMMIT defaults to HEAD (committed work only). --build runs the rounds on an existing
# sanitizer build of this tree instead of a fresh clone's. --pattern picks the CTest entries
# (^Script). --jobs is CTest's and the build's parallelism (nproc), --load-jobs the load build's
# (nproc). The clone, the logs and the kept reports go to --work (a new folder under /tmp).
set -eu
cd "$(dirname "$0")/.."
SOURCE="$(pwd -P)"
NAME=tools/stress-runs.sh
ROUNDS=3
PATTERN='^Script'
JOBS="$(nproc 2>/dev/null || echo 2)"
LOAD_JOBS="$JOBS"
WORK=""
COMMIT=HEAD
BUILT=""
while [ $# -gt 0 ]; do
    case "$1" in
        --rounds) ROUNDS="$2"; shift ;;
        --pattern) PATTERN="$2"; shift ;;
        --jobs) JOBS="$2"; shift ;;
        --load-jobs) LOAD_JOBS="$2"; shift ;;
        --work) WORK="$2"; shift ;;
        --build) BUILT="$(cd "$2" && pwd -P)"; shift ;;
        -h | --help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "$NAME: unknown option $1" >&2; exit 2 ;;
        *) COMMIT="$1" ;;
    esac
    shift
done
for number in "$ROUNDS" "$JOBS" "$LOAD_JOBS"; do
    case "$number" in '' | *[!0-9]* | 0) echo "$NAME: not a positive number: $number" >&2; exit 2 ;; esac
done
REV="$(git rev-parse --verify "$COMMIT^{commit}")"
[ -n "$WORK" ] || WORK="$(mktemp -d /tmp/stress-runs.XXXXXX)"
mkdir -p "$WORK"
WORK="$(cd "$WORK" && pwd -P)"
CLONE="$WORK/clone"
if [ -n "$BUILT" ]; then
    REV="$(git rev-parse HEAD) (the build in $BUILT)"
    CLONE="$SOURCE"
fi
echo "$NAME: commit $REV; logs in $WORK"

if [ -z "$BUILT" ]; then
    rm -rf "$CLONE"
    git clone -q --no-checkout "$SOURCE" "$CLONE"
    git -C "$CLONE" checkout -q "$REV"
    BUILT="$CLONE/build-sanitize"
fi
cd "$CLONE"

# The build as ./test.sh makes it, with the compiler cache when there is one.
export CCACHE_BASEDIR="$CLONE" CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
LAUNCHER=""
if command -v ccache >/dev/null 2>&1; then
    LAUNCHER="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi
configure() {
    dir="$1"; shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
        -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
        -DNAV_SANITIZE=ON -DNAV_FUZZ=ON "$@" >/dev/null
}
if [ "$BUILT" = "$CLONE/build-sanitize" ] && [ "$CLONE" != "$SOURCE" ]; then
    configure build-sanitize $LAUNCHER
    echo "$NAME: building ($JOBS jobs)"
    cmake --build build-sanitize -j "$JOBS" >"$WORK/build.log" 2>&1 || {
        tail -n 30 "$WORK/build.log" >&2
        echo "$NAME: the build failed ($WORK/build.log)" >&2
        exit 1
    }
fi

# The load: the sanitizer build again, without the cache, in a folder of the work's, over and
# over; each pass's wall and CPU seconds (user, system) noted.
LOAD_DIR="$WORK/build-load"
LOAD=""
# Until the load's session has ended, at most the seconds given.
wait_load() {
    waited=0
    while kill -0 -"$LOAD" 2>/dev/null && [ "$waited" -lt "$1" ]; do
        sleep 1
        waited=$((waited + 1))
    done
}
stop_load() {
    [ -n "$LOAD" ] || { rm -rf "$LOAD_DIR"; return 0; }
    # The loop, started in the background, ignores an interrupt: a TERM tells it to end after
    # this pass. The pass is interrupted: time(1) outlasts that and notes the pass once the
    # compilers have ended. What is left after a minute is ended outright. (dash's kill takes
    # no "--": a group is named by its negative number alone.)
    kill -TERM "$LOAD" 2>/dev/null || true
    kill -INT -"$LOAD" 2>/dev/null || true
    wait_load 60
    kill -TERM -"$LOAD" 2>/dev/null || true
    # The load build is about 2 GB a round and serves nothing afterwards.
    wait_load 10
    kill -KILL -"$LOAD" 2>/dev/null || true
    rm -rf "$LOAD_DIR"
}
# A round runs in a session of its own too: an interrupt ends CTest and the programs it plays,
# and the rounds after it are not started.
ROUND=""
round=1
stop_round() {
    [ -n "$ROUND" ] || return 0
    kill -TERM -"$ROUND" 2>/dev/null || true
    wait "$ROUND" 2>/dev/null || true
    ROUND=""
}
interrupted() {
    trap - EXIT INT TERM
    echo "$NAME: $1 in round $round of $ROUNDS: stopped; logs in $WORK" >&2
    stop_round
    stop_load
    exit "$2"
}
trap 'stop_round; stop_load' EXIT
trap 'interrupted interrupted 130' INT
trap 'interrupted terminated 143' TERM
configure "$LOAD_DIR"
# A session of its own, so that stopping it ends the compilers too. Interrupted, a pass still
# notes its seconds so far and how far it came.
export LOAD_DIR LOAD_JOBS WORK
setsid sh -c '
    export CCACHE_DISABLE=1
    stopped=""
    trap "stopped=1" TERM
    while [ -z "$stopped" ]; do
        /usr/bin/time -a -o "$WORK/load-times.txt" -f "cold build pass: %e s wall, %U s user, %S s system" \
            cmake --build "$LOAD_DIR" -j "$LOAD_JOBS" >"$WORK/load-build.log" 2>&1 || true
        tail -n 1 "$WORK/load-build.log" | sed "s/^/  reached: /" >>"$WORK/load-times.txt"
        [ -n "$stopped" ] || cmake --build "$LOAD_DIR" -t clean >/dev/null 2>&1 || true
    done' &
LOAD=$!

FAILED=""
while [ "$round" -le "$ROUNDS" ]; do
    log="$WORK/round-$round.log"
    echo "$NAME: round $round of $ROUNDS ($PATTERN, $JOBS at a time, load $(cut -d' ' -f1-3 /proc/loadavg))"
    # In the background, waited for: the shell takes a signal at once only while it waits.
    export BUILT PATTERN JOBS
    setsid sh -c '
        cd "$BUILT"
        ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
            exec ctest -R "$PATTERN" -j "$JOBS" --output-on-failure' >"$log" 2>&1 &
    ROUND=$!
    wait "$ROUND" || true
    ROUND=""
    failed="$(sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) (.*)$/\1/p' "$log" | grep -v '^DISABLED_' || true)"
    mkdir -p "$WORK/reports-$round"
    # A failed run keeps its folder under /tmp: moved beside the round's log.
    for kept in $(sed -n 's/^kept for the failed run: //p' "$log"); do
        [ -d "$kept" ] && mv "$kept" "$WORK/reports-$round/" || true
    done
    grep -h '^[0-9]*% tests passed' "$log" || true
    for entry in $failed; do
        echo "  failed: $entry"
        FAILED="$FAILED$round $entry
"
    done
    round=$((round + 1))
done
trap - EXIT INT TERM
stop_load

echo "== stress runs of $REV: $ROUNDS rounds of $PATTERN beside a parallel build"
cat "$WORK/load-times.txt" 2>/dev/null | sed 's/^/  /' || true
if [ -z "$FAILED" ]; then
    echo "  every run passed in every round"
    exit 0
fi
printf '%s' "$FAILED" | awk '{ rounds[$2] = rounds[$2] " " $1 } END { for (e in rounds) printf "  %-34s failed in round%s\n", e, rounds[e] }' |
    sort
echo "  logs and the failed runs' reports: $WORK"
exit 1
