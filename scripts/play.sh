#!/usr/bin/env bash
# Builds (installing what is missing) and starts the game in the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build >/dev/null
exec build/commando "$@"
