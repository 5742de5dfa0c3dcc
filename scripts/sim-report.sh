#!/usr/bin/env bash
# Runs the economy simulator on the default player model and makes the
# README's pictures of its report: each chart of report.html as
# docs/sim/NAME.png, and the findings as docs/sim/findings.txt.
#
#   scripts/sim-report.sh [PLAYERS=10000] [DAYS=7] [SEED=1]
#
# The run's players.csv and report.html stay in build/sim-report/.
set -euo pipefail
cd "$(dirname "$0")/.."
players=${1:-10000} days=${2:-7} seed=${3:-1}
source scripts/lib/packages.sh
install_missing chromium $(node_packages)
scripts/setup.sh build --target commando-sim
[[ -d web/browser/node_modules/puppeteer-core ]] || (cd web/browser && npm ci --no-audit --no-fund --ignore-scripts >&2)
build/commando-sim --players "$players" --days "$days" --seed "$seed" --model data/sim/default_model.toml \
  --out build/sim-report
mkdir -p docs/sim
node scripts/lib/sim_report_pictures.mjs build/sim-report/report.html docs/sim
