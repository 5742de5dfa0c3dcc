#!/usr/bin/env bash
# The site in real Chromium (Debian's, headless, WebGL2 on SwiftShader) on a
# phone's screen with touch, driven by puppeteer-core from web/browser/
# (its package.json and package-lock.json). Needs the site built
# (scripts/web.sh build). Installs what is missing: the Debian packages
# below when run as root, and the npm packages of the lockfile.
#
#   scripts/browser-test.sh [TEST NAME PATTERN]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh

mapfile -t packages < <(node_packages)
install_missing chromium "${packages[@]}"
[[ -f build-web/site/commando.js ]] || { echo "no site in build-web/site: run scripts/web.sh build first" >&2; exit 1; }
if [[ ! -d web/browser/node_modules/puppeteer-core ]]; then
  (cd web/browser && npm ci --no-audit --no-fund --ignore-scripts >&2)
fi
args=()
(($#)) && args=(--test-name-pattern "$1")
exec node --test --test-concurrency=1 "${args[@]}" web/browser/site.test.mjs
