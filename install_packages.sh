#!/bin/sh
# Installs the given Debian packages that are missing (apt-get; sudo when not root).
# While another package manager holds apt's or dpkg's lock (an update at boot, say), waits for
# it up to APT_LOCK_WAIT seconds (10 minutes unless set), and says so.
set -eu
NAME="$(basename "$0")"
LOCK_WAIT="${APT_LOCK_WAIT:-600}"
case "$LOCK_WAIT" in '' | *[!0-9]*)
    echo "$NAME: APT_LOCK_WAIT is not a number of seconds: $LOCK_WAIT" >&2
    exit 2
    ;;
esac
missing=""
for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $pkg"
    fi
done
[ -n "$missing" ] || exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    # Without sudo nobody here can install: name what a root user has to install.
    if ! command -v sudo >/dev/null 2>&1; then
        echo "$NAME: not root and no sudo; missing packages:$missing" >&2
        echo "Install them as root (apt-get install$missing) and run this again." >&2
        exit 1
    fi
    SUDO="sudo"
fi

# apt-get with its arguments. apt waits for dpkg's lock itself (DPkg::Lock::Timeout); the
# package lists' lock of an update it does not wait for, so a call that found a lock taken is
# made again until the wait is over.
START=$(date +%s)
ERRORS="$(mktemp)"
trap 'rm -f "$ERRORS"' EXIT
told=0
apt() {
    while :; do
        left=$((START + LOCK_WAIT - $(date +%s)))
        [ "$left" -gt 0 ] || left=0
        if $SUDO env DEBIAN_FRONTEND=noninteractive apt-get "$@" -o DPkg::Lock::Timeout="$left" 2>"$ERRORS"; then
            cat "$ERRORS" >&2
            return 0
        fi
        if ! grep -q "Could not get lock" "$ERRORS"; then
            cat "$ERRORS" >&2
            return 1
        fi
        if [ "$left" -eq 0 ]; then
            cat "$ERRORS" >&2
            echo "$NAME: another package manager held the package lock for $LOCK_WAIT seconds; let it finish" \
                "(or end it) and run this again." >&2
            exit 1
        fi
        if [ "$told" -eq 0 ]; then
            echo "$NAME: another package manager holds the package lock ($(grep -m1 -o 'Could not get lock.*' "$ERRORS"));" \
                "waiting for it, up to $LOCK_WAIT seconds." >&2
            told=1
        fi
        sleep 1
    done
}
apt update
# sudo resets the environment: the front end is set inside it, so no package asks questions.
apt install -y --no-install-recommends $missing
