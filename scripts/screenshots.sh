#!/usr/bin/env bash
# Makes the README's pictures: each docs/screenshots/NAME.scn is played from
# a fresh launch and its last frame written as docs/screenshots/NAME.png,
# drawn offscreen on Mesa's software OpenGL (no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build --target commando
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
for scenario in docs/screenshots/*.scn; do
    picture="${scenario%.scn}.png"
    build/commando --screenshot "$picture" --after "$scenario" >/dev/null
    echo "wrote $picture"
done
