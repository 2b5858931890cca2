#!/bin/sh
# Usage: tools/check-docs.sh
# Every path the README and the pages of docs/ name in backticks exists: a path under one of
# the tree's own top folders must be there (a pattern must match something), and a source or
# script named without its folder must be some file's name. Paths of a device root, of a build
# folder or of the host, and placeholders (`<name>`, `$VAR`, `~`), are not the tree's and pass.
set -eu
cd "$(dirname "$0")/.."

NAMES="$(mktemp)"
trap 'rm -f "$NAMES"' EXIT
git ls-files --cached --others --exclude-standard | sed 's|.*/||' | sort -u >"$NAMES"

status=0
for doc in README.md docs/*.md; do
    # One token a line: the text between a pair of backticks, without spaces.
    grep -o '`[^` ]*`' "$doc" | tr -d '`' | sort -u | while read -r token; do
        case "$token" in
        *'<'* | *'$'* | *'~'* | /* | -* | .* | *'://'*) continue ;;
        esac
        path="${token%%:*}"
        path="${path%/}"
        case "$path" in
        */*)
            top="${path%%/*}"
            case "$top" in build* | .* | '') continue ;; esac
            [ -d "$top" ] || continue
            # shellcheck disable=SC2086 # a pattern expands here
            set -- $path
            if [ ! -e "$1" ]; then
                echo "$doc: \`$token\` names no file or folder of the tree"
                echo x >>"$NAMES.fail"
            fi
            ;;
        *.h | *.cpp | *.sh | *.script | *.cmake)
            if ! grep -qxF "$path" "$NAMES"; then
                echo "$doc: \`$token\` is no file's name in the tree"
                echo x >>"$NAMES.fail"
            fi
            ;;
        esac
    done
done
if [ -f "$NAMES.fail" ]; then
    rm -f "$NAMES.fail"
    status=1
fi
[ "$status" -eq 0 ] && echo "check-docs: every path the docs name exists"
exit $status
