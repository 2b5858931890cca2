#!/bin/sh
# Replaces the tours' reference pictures (tools/navi-script/references/) with the frames of a
# run of the build's navi-script: the deliberate step after a change of what a screen shows.
# Look at every picture it changed (git status) before committing them, and name the step in
# the commit. Usage: tools/navi-script/update-references.sh [build folder] [ctest pattern]
set -eu
build=${1:-build-sanitize}
pattern=${2:-ScriptTour}
NAV_UPDATE_REFERENCES=1 ctest --test-dir "$build" -R "$pattern" -j 4 --output-on-failure
git -C "$(dirname "$0")" status --short -- references
