#!/usr/bin/env bash
# Unpacks a .deb made by scripts/package.sh into a scratch folder (dpkg -x,
# no install) and runs the program from there, from another directory, with
# COMMANDO_DATA_DIR pointing nowhere: it must find its maps and font beside
# itself. Runs --version, a scenario that plays a level, and a screenshot
# (offscreen, on Mesa's software OpenGL) that draws text. The program itself
# links none of the window's libraries: its window module opens them.
#
#   scripts/check-package.sh FILE.deb
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(realpath "$1")
repo=$PWD
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg -x "$deb" "$scratch/root"
for f in usr/bin/commando usr/lib/commando/commando-window.so usr/share/commando/levels/level01.tmj usr/share/commando/fonts/DejaVuSans.ttf \
  usr/share/applications/commando.desktop usr/share/icons/hicolor/48x48/apps/commando.png usr/share/man/man6/commando.6; do
  [[ -s $scratch/root/$f ]] || { echo "check-package: $f is missing from $deb" >&2; exit 1; }
done
commando=$scratch/root/usr/bin/commando
if ldd "$commando" | grep -Eq 'libSDL2|libGL|libepoxy'; then
  echo "check-package: bin/commando links the window's libraries:" >&2
  ldd "$commando" >&2
  exit 1
fi
cd "$scratch"
export COMMANDO_DATA_DIR=$scratch/nowhere LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
version=$("$commando" --version)
[[ $version =~ ^commando\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "check-package: --version said \"$version\"" >&2; exit 1; }
echo "$version"
"$commando" run "$repo/tests/scenarios/gameplay/mission_trip.scn"
"$commando" --screenshot "$scratch/mission.png" --after "$repo/docs/screenshots/mission.scn" >/dev/null
[[ -s $scratch/mission.png ]] || { echo "check-package: the screenshot was not written" >&2; exit 1; }
echo "the unpacked package runs from $scratch"
