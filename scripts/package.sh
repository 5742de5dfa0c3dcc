#!/usr/bin/env bash
# Builds the game in DIR (default build-release, a Release build; a DIR
# already configured keeps its build type) and packs
# what `cmake --install` installs as a Debian package with CPack; prints the
# .deb's path as its only line on standard output.
#
#   scripts/package.sh [DIR]
#
# The package declares the shared libraries the program links (found by
# dpkg-shlibdeps, from dpkg-dev) and OpenGL. Install it with
# `apt-get install ./commando_*.deb` (or dpkg -i), remove it with
# `dpkg -r commando`.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-release}
type=Release
if [[ -f $dir/CMakeCache.txt ]]; then
  type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$dir/CMakeCache.txt")
fi
scripts/setup.sh "$dir" -DCMAKE_BUILD_TYPE="${type:-Release}"
rm -rf "$dir/package"
(cd "$dir" && cpack -G DEB -B "$PWD/package" >&2)
debs=("$dir"/package/commando_*.deb)
[[ -f ${debs[0]} ]] || { echo "package.sh: cpack made no .deb in $dir/package" >&2; exit 1; }
echo "${debs[0]}"
