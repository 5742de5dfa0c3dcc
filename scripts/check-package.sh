#!/usr/bin/env bash
# Checks a .deb made by scripts/package.sh: lintian must find no error (its
# warnings are printed too), and AppStream's validator must pass the
# metainfo. Then unpacks it into a scratch folder (dpkg -x, no install) and
# runs the program from there, from another directory, with
# COMMANDO_DATA_DIR pointing nowhere: it must find its maps beside itself
# and the system's DejaVu fonts (fonts-dejavu-core, which the package
# depends on). Runs --version, a scenario that plays a level, and a
# screenshot (offscreen, on Mesa's software OpenGL) that draws text. The
# program itself links none of the window's libraries: its window module
# opens them.
#
#   scripts/check-package.sh FILE.deb
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh
install_missing lintian appstream fonts-dejavu-core
deb=$(realpath "$1")
repo=$PWD
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Lintian's tags, one a line (without its notice about running as root).
status=0
lintian --fail-on error --tag-display-limit 0 "$deb" >"$scratch/lintian" 2>&1 || status=$?
tags=$(grep -v '^running with root privileges' "$scratch/lintian" || true)
[[ -z $tags ]] || echo "$tags" >&2
((status == 0)) || { echo "check-package: lintian found errors in $deb (status $status)" >&2; exit 1; }
echo "lintian: no error, $(grep -c '^W: ' <<<"$tags" || true) warnings" >&2

dpkg -x "$deb" "$scratch/root"
for f in usr/games/commando usr/lib/games/commando/commando-window.so usr/share/commando/levels/level01.tmj \
  usr/share/icons/hicolor/48x48/apps/commando.png usr/share/man/man6/commando.6.gz \
  usr/share/doc/commando/copyright usr/share/doc/commando/changelog.Debian.gz; do
  [[ -s $scratch/root/$f ]] || { echo "check-package: $f is missing from $deb" >&2; exit 1; }
done
# AppStream's entry names the desktop entry that launches the game.
metainfo=("$scratch"/root/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net --pedantic "${metainfo[0]}" >&2
id=$(basename "${metainfo[0]}" .metainfo.xml)
grep -q "<id>$id</id>" "${metainfo[0]}" && grep -q "<launchable type=\"desktop-id\">$id.desktop<" "${metainfo[0]}" &&
  [[ -s $scratch/root/usr/share/applications/$id.desktop ]] ||
  { echo "check-package: the metainfo's id $id names no desktop entry usr/share/applications/$id.desktop" >&2; exit 1; }
commando=$scratch/root/usr/games/commando
if ldd "$commando" | grep -Eq 'libSDL2|libGL|libepoxy'; then
  echo "check-package: games/commando links the window's libraries:" >&2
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
