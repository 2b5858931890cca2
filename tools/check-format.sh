#!/bin/sh
# Usage: tools/check-format.sh [base] [build folder]
# Holds every C++ file of the tree to the house format (clang-format, .clang-format), and runs
# the lint of .clang-tidy on the .cpp files changed against the base (default: the last
# commit's parent, HEAD~1; on a branch, give its fork point: `main`) with the build folder's
# compile commands (default: build-sanitize). The format reads the whole tree, not a change, so
# a file that a change before the base left off the format is still found.
set -eu
cd "$(dirname "$0")/.."
BASE="${1:-HEAD~1}"
BUILD="${2:-${BUILD_DIR:-build-sanitize}}"
FORMAT="${CLANG_FORMAT:-clang-format-14}"
TIDY="${CLANG_TIDY:-clang-tidy-14}"
JOBS="$(nproc 2>/dev/null || echo 2)"

status=0
# Tracked files and new ones not yet added; about 2,000 files, a few CPU seconds.
ALL="$(mktemp)"
git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.c' '*.cc' '*.hpp' |
    while read -r file; do [ -f "$file" ] && echo "$file"; done >"$ALL"
if ! xargs -r -P "$JOBS" -n 40 "$FORMAT" --dry-run -Werror --style=file <"$ALL"; then
    status=1
fi
echo "check-format: $(wc -l <"$ALL") files checked against the house format"
rm -f "$ALL"

if ! git rev-parse --verify -q "$BASE^{commit}" >/dev/null 2>&1; then
    echo "check-format: no commit $BASE to compare with, lint skipped"
    exit $status
fi
FILES="$(git diff --name-only --diff-filter=d "$BASE" -- '*.cpp' '*.h' '*.c' '*.cc' '*.hpp')"
if [ -z "$FILES" ]; then
    echo "check-format: no C++ file changed against $BASE"
    exit $status
fi

CPPS="$(printf '%s\n' "$FILES" | grep '\.cpp$' || true)"
if [ -z "$CPPS" ]; then
    exit $status
fi
if [ ! -f "$BUILD/compile_commands.json" ] || ! command -v "$TIDY" >/dev/null 2>&1; then
    echo "check-format: no $TIDY or no $BUILD/compile_commands.json, lint skipped"
    exit $status
fi
# The lint parses the precompiled headers' source instead: their binary form belongs to the
# compiler that made it.
DB="$(mktemp -d)"
trap 'rm -rf "$DB"' EXIT
sed -e 's/-Xclang -include-pch -Xclang [^ ]* //g' "$BUILD/compile_commands.json" >"$DB/compile_commands.json"
# A unity build (NAV_UNITY) compiles most files inside its unity sources: each such file gets
# its unity source's command of its own, so the lint parses it by itself, as a build without
# unity compiles it (an include the file lacks fails the lint).
if grep -q '/Unity/unity_[A-Za-z0-9_]*_cxx\.cxx"' "$DB/compile_commands.json"; then
    python3 - "$DB/compile_commands.json" <<'PY'
import json, re, sys
path = sys.argv[1]
entries = json.load(open(path))
known = {e["file"] for e in entries}
for entry in list(entries):
    if not re.search(r"/Unity/unity_\w+_cxx\.cxx$", entry["file"]):
        continue
    for member in re.findall(r'^#include "([^"]+)"', open(entry["file"]).read(), re.M):
        if member not in known:
            known.add(member)
            entries.append(dict(entry, file=member, command=entry["command"].replace(entry["file"], member)))
json.dump(entries, open(path, "w"), indent=0)
PY
fi
# Only what this build compiles: its compile commands know the file's flags.
ROOT="$(pwd -P)"
: >"$DB/files"
for file in $CPPS; do
    grep -q "\"file\": \"$ROOT/$file\"" "$DB/compile_commands.json" || continue
    # A change of layout alone (the tree formatted) has nothing new to lint.
    if git cat-file -e "$BASE:$file" 2>/dev/null &&
        [ "$(git show "$BASE:$file" | "$FORMAT" --style=file --assume-filename="$file" | cksum)" = \
            "$("$FORMAT" --style=file "$file" | cksum)" ]; then
        continue
    fi
    echo "$ROOT/$file" >>"$DB/files"
done
if ! xargs -r -P "$JOBS" -n 1 "$TIDY" -p "$DB" --quiet --warnings-as-errors='*' <"$DB/files" 2>/dev/null; then
    status=1
fi
echo "check-format: lint run on $(wc -l <"$DB/files") changed .cpp files"
exit $status
