#!/bin/bash
# The program on a region's device root, headless at 800x480 (not part of CI):
#   bench/region/run.sh <build folder> <region root> [runs]
# Each script runs [runs] times (5 unless given) on one copy of the root, in a runtime folder
# of its own; prints each run's wall time and peak resident memory and their medians, and the
# machine's load. The region drive (tools/navi-script/scripts/region_smoke.script, with the street
# of the demo-region.txt beside the root) goes last.
set -eu
BUILD="$1"
PRISTINE="$2"
RUNS="${3:-5}"
HERE="$(cd "$(dirname "$0")" && pwd -P)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cp -a "$PRISTINE" "$WORK/root"
mkdir -m 700 "$WORK/run"
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
# The drive types the south-west street the region names beside its root.
"$HERE/../../tools/navi-script/scripts/region_smoke_for.sh" "$(dirname "$PRISTINE")/demo-region.txt" >"$WORK/region_smoke.script"
for script in "$HERE/start.script" "$HERE/town.script" "$WORK/region_smoke.script"; do
    : >"$WORK/times"
    for _ in $(seq "$RUNS"); do
        XDG_RUNTIME_DIR="$WORK/run" /usr/bin/time -f "%e %M" -o "$WORK/time" "$BUILD/tools/navi-script/navi-script" \
            --root "$WORK/root" --size 800x480 --headless --sound none --report "$WORK/report" \
            --script "$script" >"$WORK/out" 2>&1 || { echo "$(basename "$script") failed:" >&2; tail -n 3 "$WORK/out" >&2; }
        cat "$WORK/time" >>"$WORK/times"
    done
    printf '%-22s wall %6.2f s (median of %s)   peak resident %6.1f MB (median)\n' "$(basename "$script")" \
        "$(cut -d' ' -f1 "$WORK/times" | median)" "$RUNS" "$(cut -d' ' -f2 "$WORK/times" | median | awk '{ print $1 / 1024 }')"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
