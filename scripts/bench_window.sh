#!/usr/bin/env bash
# The window's benchmark: the busiest level at 1280x720 on Mesa's software
# OpenGL (llvmpipe) with two rasteriser threads, under Xvfb when there is no
# display. Prints fps and the frame time's median and 99th percentile, then
# the slowest frame that flushed a save (the store a file on its writer
# thread, as on the desktop).
#
#   scripts/bench_window.sh [FRAMES]
#   scripts/bench_window.sh --beside PEER_DIR [ROUNDS]
#
# With --beside, the peer scene in PEER_DIR (a Godot 3 project that prints
# "fps=... p50_ms=... p99_ms=...") runs on Godot's GLES2 renderer in turn
# with ours, ROUNDS times (default 3), 600 frames each, and the ratio of
# each pair is printed, then their median. It needs godot3 installed. BUILD_DIR names a build
# already configured to use instead of build (set up here).
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -n "${BUILD_DIR:-}" ]]; then
    dir=$BUILD_DIR
    cmake --build "$dir" --target commando_window_bench >&2
else
    dir=build
    scripts/setup.sh "$dir" --target commando_window_bench
fi
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy
if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi
if [[ ${1:-} != --beside ]]; then
    exec "$dir/bench/commando_window_bench" "$@"
fi
peer=${2:?the folder of the peer scene}
rounds=${3:-3}
command -v godot3 >/dev/null || { echo "bench_window: no godot3 (apt-get install godot3)" >&2; exit 2; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$peer" "$scratch/peer"  # Godot writes beside its project
ratios=()
for round in $(seq "$rounds"); do
    ours=$("$dir/bench/commando_window_bench" 600)
    theirs=$(cd "$scratch" && godot3 --video-driver GLES2 --path "$scratch/peer" --resolution 1280x720 frames=600 2>/dev/null |
        grep -o 'fps=.*' | tail -1)
    our_fps=$(grep -o '[0-9.]* fps' <<<"$ours" | cut -d' ' -f1)
    their_fps=$(grep -o 'fps=[0-9.]*' <<<"$theirs" | cut -d= -f2)
    echo "round $round: ours: $ours"
    echo "round $round: peer (GLES2): $theirs"
    ratio=$(awk -v a="$our_fps" -v b="$their_fps" 'BEGIN { printf "%.2f", a / b }')
    ratios+=("$ratio")
    echo "round $round: ratio ${ratio}x"
done
# A busy machine slows one run of a pair now and then: the median of the
# rounds' ratios says more than any one of them.
echo "median ratio of $rounds rounds: $(printf '%s\n' "${ratios[@]}" | sort -g |
    awk '{ r[NR] = $1 } END { printf "%.2f", NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }')x"
