#!/bin/bash
# The program on a region's device root, headless at 800x480 (not part of CI):
#   bench/region/run.sh <build folder> <region root> [runs] [drive seconds]
# Each script runs [runs] times (5 unless given) on one copy of the root, in a runtime folder
# of its own; prints each script's median wall time and peak resident memory, and from the
# drive's timing report (navi-script --timings) the medians of: the start to the first dialog,
# a typed town's answer in the town list and a typed street's in the street list, the start
# press to the route shown, cold and warm (the same destination again from the address
# input), a zoom key to its redrawn frame (as the script saw it, and when the window presented
# it: what the driver sees), the frames a second while the simulation drives at 1x for [drive
# seconds] (600 unless given), and the peak and the last resident memory over the whole run
# (the zoom's median over every step of every run); and the machine's load.
set -eu
BUILD="$1"
PRISTINE="$2"
RUNS="${3:-5}"
DRIVE="${4:-600}"
HERE="$(cd "$(dirname "$0")" && pwd -P)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cp -a "$PRISTINE" "$WORK/root"
mkdir -m 700 "$WORK/run"
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
"$HERE/drive_for.sh" "$(dirname "$PRISTINE")/demo-region.txt" "$DRIVE" >"$WORK/drive.script"
# The figures of one timing report, one "name value" a line.
figures() {
    awk -F'\t' '
        /^#/ { next }
        { ms = $1; resident = $3; peak = $4; frames = $5; mapFrames = $6; command = $7
          if (peak > maxPeak) maxPeak = peak
          lastResident = resident }
        command ~ /^wait-dialog DLG_TARGET_SELECTION/ && start == "" { start = ms }
        command ~ /^type / { typed = ms }
        command ~ /^wait-result OBJ_CITY_LIST/ && key == "" { key = ms - typed }
        command ~ /^wait-result OBJ_STREET_LIST/ && streetKey == "" { streetKey = ms - typed }
        command ~ /^click OBJ_ADDRESS_START_BUTTON/ { pressed = ms }
        command ~ /^wait-text OBJ_ROUTE_PANEL_TRIP/ { routes[++nroutes] = ms - pressed }
        command ~ /^hwkey zoom-/ { zoomed = ms }
        command ~ /^wait-frame/ { zooms[++nzooms] = ms - zoomed
                                  if (match($0, /\tpresented [0-9]+/)) shown[++nshown] = substr($0, RSTART + 11, RLENGTH - 11) - zoomed }
        command ~ /^wait-speech ""/ { driveMs = ms; driveFrames = frames; driveMapFrames = mapFrames }
        command ~ /^sleep / && driveMs != "" && fps == "" && ms > driveMs {
            fps = (frames - driveFrames) * 1000 / (ms - driveMs)
            mapFps = (mapFrames - driveMapFrames) * 1000 / (ms - driveMs) }
        END {
            print "start_ms", start; print "key_ms", key; print "street_key_ms", streetKey
            print "route_cold_ms", routes[1]; print "route_warm_ms", routes[2]
            for (i = 1; i <= nzooms; ++i) print "zoom_ms", zooms[i]
            for (i = 1; i <= nshown; ++i) print "zoom_presented_ms", shown[i]
            printf "drive_fps %.1f\n", fps; printf "drive_map_fps %.1f\n", mapFps
            printf "peak_mb %.1f\n", maxPeak / 1024; printf "last_resident_mb %.1f\n", lastResident / 1024
        }' "$1"
}
for script in "$HERE/start.script" "$HERE/town.script" "$WORK/drive.script"; do
    : >"$WORK/times"
    : >"$WORK/figures"
    for _ in $(seq "$RUNS"); do
        rm -f "$WORK/timings"
        XDG_RUNTIME_DIR="$WORK/run" /usr/bin/time -f "%e %M" -o "$WORK/time" "$BUILD/tools/navi-script/navi-script" \
            --root "$WORK/root" --size 800x480 --headless --sound none --report "$WORK/report" \
            --script "$script" --timings "$WORK/timings" >"$WORK/out" 2>&1 ||
            { echo "$(basename "$script") failed:" >&2; tail -n 3 "$WORK/out" >&2; }
        cat "$WORK/time" >>"$WORK/times"
        if [ "$script" = "$WORK/drive.script" ]; then figures "$WORK/timings" >>"$WORK/figures"; fi
    done
    printf '%-22s wall %6.2f s (median of %s)   peak resident %6.1f MB (median)\n' "$(basename "$script")" \
        "$(cut -d' ' -f1 "$WORK/times" | median)" "$RUNS" "$(cut -d' ' -f2 "$WORK/times" | median | awk '{ print $1 / 1024 }')"
    for name in start_ms key_ms street_key_ms route_cold_ms route_warm_ms zoom_ms zoom_presented_ms drive_fps drive_map_fps peak_mb last_resident_mb; do
        grep -q "^$name " "$WORK/figures" || continue
        printf '  %-18s %8s (median)\n' "$name" "$(awk -v n="$name" '$1 == n { print $2 }' "$WORK/figures" | median)"
    done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
