#!/usr/bin/env bash
# Makes the README's pictures: each docs/screenshots/NAME.scn is played from
# a fresh launch and its last frame written as docs/screenshots/NAME.png.
# Without a display it starts a virtual one (Xvfb) for the while.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build --target commando
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
xvfb=""
if [[ -z "${DISPLAY:-}" ]]; then
    for n in $(seq 90 120); do
        [[ -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb=$!
        export DISPLAY=":$n"
        break
    done
    trap '[[ -n $xvfb ]] && kill "$xvfb"' EXIT
    sleep 1
fi
for scenario in docs/screenshots/*.scn; do
    picture="${scenario%.scn}.png"
    build/commando --screenshot "$picture" --after "$scenario" >/dev/null
    echo "wrote $picture"
done
