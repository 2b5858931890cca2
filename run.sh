#!/bin/bash
# Installs what is missing, builds the program and runs it in a window of 800x480 on a device
# root of the demo town that is kept between runs (build-run/device-root).
#
#   ./run.sh [--reset] [navi's options...]   the program in a window
#   ./run.sh --smoke                          the smoke script headless on a fresh demo root
#   ./run.sh --region[=TxS] [...]             the same on a region of T x T towns of S segments
#                                             (10x10000 unless given), built on first use and kept
#
# NAV_PIN_KEY_FILE and NAV_LOGBOOK_KEY_FILE, when set, name the PIN lock's and the logbook's key
# files the build takes; otherwise the build makes throwaway ones once in build-run/ and keeps
# them, so that the run folder's stored PIN and logbook stay readable after a rebuild.
set -eu
cd "$(dirname "$0")"
ROOT="$(pwd -P)"
NAME=./run.sh
BUILD=build-run
RUN_ROOT="$BUILD/device-root"
SMOKE_ROOT="$BUILD/smoke-root"
SMOKE_REPORT="$BUILD/smoke-report"
SIZE=800x480

usage() {
    cat <<EOF
usage: $NAME [--reset] [navi's options...]
       $NAME --smoke
  --reset    the run folder $RUN_ROOT starts again from the demo root (its user data is lost)
  --smoke    no window: the smoke script in navi-script on a fresh copy of the demo root
  --region[=TxS]  a region of T x T towns of about S road segments each (10x10000, a million
             segments, unless given) instead of the demo town, in $BUILD/region-TxS/, built
             on first use and again only when its tool or data change
Further options go to the program (see README.md, "Running the program").
Key files: NAV_PIN_KEY_FILE=<file> and NAV_LOGBOOK_KEY_FILE=<file> in the environment.
EOF
}

RESET=0
SMOKE=0
REGION=""
PASS=()
for arg in "$@"; do
    case "$arg" in
        --reset) RESET=1 ;;
        --smoke) SMOKE=1 ;;
        --region) REGION=10x10000 ;;
        --region=*) REGION="${arg#--region=}" ;;
        --help | -h) usage; exit 0 ;;
        *) PASS+=("$arg") ;;
    esac
done
if [ -n "$REGION" ] && ! [[ "$REGION" =~ ^[0-9]+x[0-9]+$ ]]; then
    echo "$NAME: --region takes <towns per side>x<segments per town>, e.g. --region=3x2000: $REGION" >&2
    exit 2
fi
if [ "$SMOKE" -eq 1 ] && { [ "$RESET" -eq 1 ] || [ "${#PASS[@]}" -gt 0 ]; }; then
    echo "$NAME: --smoke takes no other option than --region" >&2
    usage >&2
    exit 2
fi

# A window needs a display; without one, say what runs without it before building anything.
no_display() {
    echo "$NAME: the program needs a display for its window ($1)." >&2
    echo "Without one, './run.sh --smoke' builds it and runs the smoke script headless." >&2
}
if [ "$SMOKE" -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    no_display "neither DISPLAY nor WAYLAND_DISPLAY is set"
    exit 1
fi

# Named key files go to the build as absolute paths; their contents are never shown.
KEY_OPTIONS=()
key_option() {
    local variable="$1" file="$2"
    [ -n "$file" ] || return 0
    if [ ! -f "$file" ]; then
        echo "$NAME: $variable names no file: $file" >&2
        exit 2
    fi
    file="$(cd "$(dirname "$file")" && pwd -P)/$(basename "$file")"
    KEY_OPTIONS+=("-D$variable:FILEPATH=$file")
}
key_option NAV_PIN_KEY_FILE "${NAV_PIN_KEY_FILE:-}"
key_option NAV_LOGBOOK_KEY_FILE "${NAV_LOGBOOK_KEY_FILE:-}"

./install_packages.sh $(grep -v '^#' packages.txt)

LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="$ROOT"
    export CCACHE_NOHASHDIR=true
    # Precompiled headers are cached too; they are made just before the files that read them.
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
    LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# Configured once; again only when a named key file is new to the cache (a configured folder
# regenerates itself when a CMakeLists.txt changes).
needs_configure() {
    [ -f "$BUILD/build.ninja" ] && [ -f "$BUILD/CMakeCache.txt" ] || return 0
    local option
    for option in ${KEY_OPTIONS[@]+"${KEY_OPTIONS[@]}"}; do
        grep -qxF "${option#-D}" "$BUILD/CMakeCache.txt" || return 0
    done
    return 1
}
if needs_configure; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNAV_SANITIZE=OFF -DNAV_FUZZ=OFF \
        -DNAV_THREAD_SANITIZE=OFF -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
        ${LAUNCHER[@]+"${LAUNCHER[@]}"} ${KEY_OPTIONS[@]+"${KEY_OPTIONS[@]}"} >/dev/null
fi
cmake --build "$BUILD" -t navi navi-script demo_root

PRISTINE="$BUILD/demo-root"
SMOKE_SCRIPT=tools/navi-script/scripts/smoke.script
if [ -n "$REGION" ]; then
    # The region's root is written once for each content: its stamp is the tool, the data it
    # reads, the pack and the voice it copies, and the size. A build cut short leaves no stamp.
    PRISTINE="$BUILD/region-$REGION/root"
    RUN_ROOT="$BUILD/region-$REGION/device-root"
    SMOKE_ROOT="$BUILD/region-$REGION/smoke-root"
    SMOKE_REPORT="$BUILD/region-$REGION/smoke-report"
    stamp="$(
        {
            echo "$REGION"
            cat "$BUILD/tools/demoroot/demoroot" "$BUILD/ui/QX6ResourcesBinary.res"
            find data/settings data/config data/guidance "$BUILD/guidance/sound" -type f | LC_ALL=C sort | xargs cat
        } | sha256sum | cut -d' ' -f1
    )"
    if [ ! -d "$PRISTINE" ] || [ "$(cat "$PRISTINE.stamp" 2>/dev/null)" != "$stamp" ]; then
        echo "$NAME: writing the region $REGION into $PRISTINE (a million segments take about a minute)"
        rm -f "$PRISTINE.stamp"
        start=$(date +%s)
        "$BUILD/tools/demoroot/demoroot" build data "$BUILD/ui/QX6ResourcesBinary.res" "$PRISTINE" \
            --sound-from "$BUILD/guidance/sound" --replace --region "$REGION"
        echo "$stamp" >"$PRISTINE.stamp"
        echo "$NAME: the region took $(($(date +%s) - start)) s; its addresses are in $BUILD/region-$REGION/demo-region.txt"
    fi
    if [ "$SMOKE" -eq 1 ]; then
        SMOKE_SCRIPT="$BUILD/region-$REGION/region_smoke.script"
        tools/navi-script/scripts/region_smoke_for.sh "$BUILD/region-$REGION/demo-region.txt" >"$SMOKE_SCRIPT"
    fi
fi

# A copy of the pristine root is made beside the target and renamed into place, so that an
# interrupted copy never replaces a good root.
copy_demo_root() {
    local target="$1"
    rm -rf "$target.new"
    cp -a "$PRISTINE" "$target.new"
    if [ -e "$target" ]; then
        rm -rf "$target.old"
        mv "$target" "$target.old"
    fi
    mv "$target.new" "$target"
    rm -rf "$target.old"
}

if [ "$SMOKE" -eq 1 ]; then
    copy_demo_root "$SMOKE_ROOT"
    rm -rf "$SMOKE_REPORT"
    # A runtime folder of its own: with the user's, a program already running would take the
    # start over and the run would pass without having played anything.
    rm -rf "$SMOKE_ROOT.run"
    mkdir -m 700 "$SMOKE_ROOT.run"
    status=0
    XDG_RUNTIME_DIR="$(pwd -P)/$SMOKE_ROOT.run" "$BUILD/tools/navi-script/navi-script" --root "$SMOKE_ROOT" --size 480x272 --headless --sound none \
        --report "$SMOKE_REPORT" --script "$SMOKE_SCRIPT" || status=$?
    if [ "$status" -eq 0 ]; then
        echo "$NAME: the smoke run passed: the start, the safety notice, the destination selection and the map."
        exit 0
    fi
    echo "$NAME: the smoke run failed with status $status." >&2
    if [ -f "$SMOKE_REPORT/report.txt" ]; then
        echo "Its report ($SMOKE_REPORT/report.txt, with screenshot.bmp beside it):" >&2
        cat "$SMOKE_REPORT/report.txt" >&2
    fi
    exit "$status"
fi

# A run ended between the two renames leaves the kept root aside: it comes back.
if [ ! -e "$RUN_ROOT" ] && [ -d "$RUN_ROOT.old" ]; then
    mv "$RUN_ROOT.old" "$RUN_ROOT"
fi
if [ "$RESET" -eq 1 ] || [ ! -d "$RUN_ROOT" ]; then
    copy_demo_root "$RUN_ROOT"
    # A fresh run folder starts as a new device does: it asks for the distance unit (and for
    # the language when the pack has more than one voice). The pristine root stores both, so
    # that the scripted runs start at the safety notice.
    for settings in "$RUN_ROOT/Settings/UserSettingsLanguage.xml" "$RUN_ROOT/Settings/UserSettingsLanguage.default"; do
        if [ -f "$settings" ]; then
            sed -i -e 's#<DistanceUnit>[0-9]*</DistanceUnit>##' -e 's#<Language>[0-9]*</Language>##' "$settings"
        fi
    done
fi

# The program's error output is shown as it comes and kept, to tell a window SDL could not
# open from any other failed start.
ERRORS="$BUILD/navi-stderr.txt"
# Only a desktop's display counts: without this SDL would fall back to a driver that shows
# nothing (the console's, or none) and the program would run unseen.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-x11,wayland}"
exec 3>&1
# Status 75 is the device's reset (the factory settings' Yes among others): the device starts
# again, and so does the program, on the same root. A program that asks for it at every start
# ends the run with it after three starts again.
restarts=0
while :; do
    "$BUILD/program/navi" --root "$RUN_ROOT" --size "$SIZE" ${PASS[@]+"${PASS[@]}"} 2>&1 >&3 3>&- | tee "$ERRORS" >&2
    status=${PIPESTATUS[0]}
    if [ "$status" -ne 75 ] || [ "$restarts" -ge 3 ]; then
        break
    fi
    restarts=$((restarts + 1))
    echo "$NAME: the device was reset (status 75); starting the program again." >&2
done
exec 3>&-
# The main window is the one part of the interface's start that fails this way.
if [ "$status" -ne 0 ] && grep -qE "CreateWindow: No window|CMyGUI::Init: Could not initialize application" "$ERRORS" 2>/dev/null; then
    no_display "SDL could not open a window"
fi
exit "$status"
