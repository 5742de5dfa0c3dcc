#!/usr/bin/env bash
# The site's benchmark (bench/web/site_bench.mjs): compressed size, time to
# the first frame, level 14's frame times in headless Chromium, the heap.
# Builds the site when there is none and installs the browser tests' npm
# packages when they are missing.
#
#   scripts/bench_site.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
[[ -f build-web/site/commando.js ]] || scripts/web.sh build
[[ -d web/browser/node_modules/puppeteer-core ]] || (cd web/browser && npm ci --no-audit --no-fund --ignore-scripts >&2)
exec node bench/web/site_bench.mjs "$@"
