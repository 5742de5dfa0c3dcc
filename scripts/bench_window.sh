#!/usr/bin/env bash
# The window's benchmark: the busiest level at 1280x720 on Mesa's software
# OpenGL (llvmpipe) with two rasteriser threads, under Xvfb when there is no
# display. Prints fps and the frame time's median and 99th percentile.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build --target commando_window_bench
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy
if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1280x720x24" build/bench/commando_window_bench "$@"
fi
exec build/bench/commando_window_bench "$@"
