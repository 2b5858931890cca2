#!/bin/sh
# fuzz/run.sh <build folder> <seconds> <corpus folder> <jobs> [targets...]: runs each target
# (all of <build folder>/fuzz/targets.txt when none is named) for the given seconds over its
# seeds, <jobs> targets side by side, each input under a time-out and every run under a
# memory limit. New inputs go to <corpus folder>/<target>, findings and logs beside them.
# Fails when a target crashes, hangs, leaks, runs out of memory or meets undefined behaviour.
set -eu
DIR="$1"; SECONDS_EACH="$2"; CORPUS="$3"; JOBS="$4"
shift 4
TARGETS="$*"
if [ -z "$TARGETS" ]; then TARGETS="$(cat "$DIR/fuzz/targets.txt")"; fi
for t in $TARGETS; do
    mkdir -p "$CORPUS/$t/findings"
done
# One line per target on the way; the failed targets' logs at the end.
echo $TARGETS | tr ' ' '\n' | xargs -P "$JOBS" -I{} sh -c '
    t="$1"; dir="$2"; secs="$3"; corpus="$4"
    start=$(date +%s)
    if ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        "$dir/fuzz/$t" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
        -print_final_stats=1 -artifact_prefix="$corpus/$t/findings/" \
        "$corpus/$t" "$dir/fuzz-seeds/$t" >"$corpus/$t/log.txt" 2>&1; then
        runs=$(grep -a "stat::number_of_executed_units" "$corpus/$t/log.txt" | tr -dc 0-9)
        echo "$t: ok, $(( $(date +%s) - start )) s, ${runs:-?} runs"
    else
        echo "$t: FAILED, log $corpus/$t/log.txt"
        touch "$corpus/$t/failed"
    fi' sh {} "$DIR" "$SECONDS_EACH" "$CORPUS"
failed=0
for t in $TARGETS; do
    if [ -e "$CORPUS/$t/failed" ]; then
        rm -f "$CORPUS/$t/failed"
        tail -n 40 "$CORPUS/$t/log.txt"
        failed=1
    fi
done
exit $failed
