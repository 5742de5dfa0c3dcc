#!/usr/bin/env bash
# Kills the real program N times at random moments of a scripted play on a
# real store file, and checks after each kill that everything reported durable
# is still there. Prints the tally; exits non-zero on any loss.
#
#   scripts/kill-test.sh [N] [SEED]     (default 2000 kills, seed 1)
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-2000}
seed=${2:-1}
scripts/setup.sh build --target commando --target commando_tests >&2
COMMANDO_KILLS="$kills" COMMANDO_KILL_SEED="$seed" \
  build/tests/commando_tests --gtest_filter='CommandoKill.*' --gtest_brief=1
