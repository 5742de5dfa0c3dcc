#!/usr/bin/env bash
# Builds the game (installing what is missing) and starts it in the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build --target commando
exec build/commando "$@"
