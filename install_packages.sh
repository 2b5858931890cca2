#!/bin/sh
# Installs the given Debian packages that are missing (apt-get; sudo when not root).
set -eu
missing=""
for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $pkg"
    fi
done
if [ -n "$missing" ]; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then
        # Without sudo nobody here can install: name what a root user has to install.
        if ! command -v sudo >/dev/null 2>&1; then
            echo "$(basename "$0"): not root and no sudo; missing packages:$missing" >&2
            echo "Install them as root (apt-get install$missing) and run this again." >&2
            exit 1
        fi
        SUDO="sudo"
    fi
    $SUDO apt-get update
    # sudo resets the environment: the front end is set inside it, so no package asks questions.
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi
