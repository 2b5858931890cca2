#!/bin/bash
# Prints region_smoke.script for one region: its south-west street is the one the region's
# demo-region.txt names, since the towns' streets differ from size to size.
#   region_smoke_for.sh <demo-region.txt>
set -eu
HERE="$(cd "$(dirname "$0")" && pwd -P)"
street="$(awk '/^\[/ { block = $0 } block == "[south-west]" && /^street=/ { print substr($0, 8); exit }' "$1")"
if [ -z "$street" ]; then
    echo "region_smoke_for.sh: $1 names no street of the south-west town" >&2
    exit 2
fi
case "$street" in
*[\"\\/\&]*)
    echo "region_smoke_for.sh: a street the script cannot type: $street" >&2
    exit 2
    ;;
esac
grep -q '^type "Salashton Street"$' "$HERE/region_smoke.script"
sed "s/^type \"Salashton Street\"\$/type \"$street\"/" "$HERE/region_smoke.script"
