#!/bin/bash
# Prints the region benchmark's drive for one region: the middle town's address of its
# demo-region.txt (the simulation takes routes of up to 100 km) typed from the parked car's
# south-west town, the route to it twice (cold, then
# again from the address input: warm), three zoom steps out and in, each waited for to its
# redrawn frame, and the simulated drive at 1x for the given seconds.
#   drive_for.sh <demo-region.txt> <drive seconds>
set -eu
value() { awk -v key="$1" -v place="$PLACE" '/^\[/ { block = $0 } block == "[" place "]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$REGION"; }
REGION="$1"
PLACE=middle
SECONDS_DRIVEN="$2"
town="$(value town)"
street="$(value street)"
numbers="$(value numbers)"
number="${numbers%%-*}"
if [ -z "$town" ] || [ -z "$street" ] || [ -z "$number" ]; then
    echo "drive_for.sh: $REGION names no address of the middle town" >&2
    exit 2
fi
case "$town$street" in
*[\"\\]*)
    echo "drive_for.sh: an address the script cannot type: $town, $street" >&2
    exit 2
    ;;
esac
cat <<SCRIPT
allow "from disk. Reason: 1."
wait-dialog DLG_TARGET_SELECTION within 60000
wait-visible OBJ_MESSAGE_BOX_TEXT within 10000
click OBJ_BUTTONS_TWO_RIGHT
wait-hidden OBJ_MESSAGE_BOX_TEXT
sleep 1000
click OBJ_ENTER_DESTINATION_BUTTON
wait-visible OBJ_CITY_FIRST_BUTTON
sleep 1500
click OBJ_CITY_FIRST_BUTTON
wait-dialog DLG_ADDRESS_INPUT_CITY within 25000
wait-usable OBJ_CITY_LIST within 30000
sleep 1000
type "$town"
wait-result OBJ_CITY_LIST within 30000
wait-text OBJ_CITY_LIST "$town" within 30000
sleep 1000
key enter
wait-usable OBJ_STREET_LIST within 30000
type "$street"
wait-result OBJ_STREET_LIST within 30000
key enter
wait-usable OBJ_HOUSE_NUMBER_LIST within 30000
type "$number"
wait-result OBJ_HOUSE_NUMBER_LIST within 30000
key enter
sleep 2000
wait-usable OBJ_ADDRESS_START_BUTTON within 30000
click OBJ_ADDRESS_START_BUTTON
wait-dialog DLG_MAP within 30000
wait-text OBJ_ROUTE_PANEL_TRIP " km" within 60000
sleep 2000
hwkey back
wait-usable OBJ_ADDRESS_START_BUTTON within 30000
sleep 1000
click OBJ_ADDRESS_START_BUTTON
wait-dialog DLG_MAP within 30000
wait-text OBJ_ROUTE_PANEL_TRIP " km" within 60000
sleep 2000
hwkey zoom-in
wait-frame within 5000
sleep 1000
hwkey zoom-in
wait-frame within 5000
sleep 1000
hwkey zoom-out
wait-frame within 5000
sleep 1000
hwkey zoom-out
wait-frame within 5000
sleep 1000
hwkey zoom-out
wait-frame within 5000
sleep 1000
click OBJ_MAP_OPTIONS_BUTTON
wait-usable 218 within 20000
sleep 1000
click 218
wait-hidden OBJ_MAP_ROUTE_OPTIONS_MENU within 10000
wait-speech "" within 60000
sleep $((SECONDS_DRIVEN * 1000))
quit
SCRIPT
