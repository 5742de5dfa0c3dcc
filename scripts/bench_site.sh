#!/usr/bin/env bash
# The site's benchmark (bench/web/site_bench.mjs): compressed size, time to
# the first frame, level 14's frame times in headless Chromium, the heap.
# Builds the site when there is none and installs the browser tests' npm
# packages when they are missing.
#
#   scripts/bench_site.sh [SECONDS] [--cpus LIST] [--ratio R] [--quality auto|low|high]... [--beside SITE]
#
# --cpus LIST   runs Chromium (and node) on those CPUs only (taskset -c LIST),
#               as a modest phone has few cores: --cpus 13,14
# --ratio R     level 14 at R device pixels a CSS pixel (844x390 CSS px); a
#               phone's is 3 (a 2532x1170 canvas). Without it: 720/390 and 1.
# --quality Q   the 3D view's quality setting for level 14 (default auto);
#               repeat it to measure several in the same run.
# --beside SITE level 14 also from another build of the site (a folder with
#               its index.html), the two taking turns, so that both are
#               measured in the same minutes: before-and-after in one run.
set -euo pipefail
cd "$(dirname "$0")/.."
args=()
cpus=
while (($#)); do
  case $1 in
    --cpus) [[ $# -ge 2 && $2 =~ ^[0-9,-]+$ ]] || { echo "bench_site.sh: --cpus takes a CPU list such as 13,14" >&2; exit 2; }
            cpus=$2; shift 2 ;;
    --ratio|--quality|--beside)
            [[ $# -ge 2 ]] || { echo "bench_site.sh: $1 takes a value" >&2; exit 2; }
            args+=("$1" "$2"); shift 2 ;;
    -*) echo "bench_site.sh: unknown option $1" >&2; exit 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
[[ -f build-web/site/commando.js ]] || scripts/web.sh build
[[ -d web/browser/node_modules/puppeteer-core ]] || (cd web/browser && npm ci --no-audit --no-fund --ignore-scripts >&2)
if [[ -n $cpus ]]; then
  exec taskset -c "$cpus" node bench/web/site_bench.mjs "${args[@]}"
fi
exec node bench/web/site_bench.mjs "${args[@]}"
