#!/usr/bin/env bash
# Builds the game (installing what is missing) and opens it in a window;
# without a display it plays in the terminal instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build --target commando
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "play.sh: no display for a window (DISPLAY and WAYLAND_DISPLAY are unset); playing in the terminal." >&2
    exec build/commando --text "$@"
fi
exec build/commando "$@"
