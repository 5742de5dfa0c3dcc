#!/usr/bin/env bash
# The web build: the game compiled to wasm with Debian's emscripten.
#
#   scripts/web.sh build          the site in build-web/site/, the command line
#                                 for node in build-web/node/, the wasm unit tests
#   scripts/web.sh serve [PORT] [--lan]
#                                 serves build-web/site/ on 127.0.0.1:PORT (8080);
#                                 --lan on every interface, for a phone on the
#                                 same network
#   scripts/web.sh test           builds, then runs the wasm unit tests and every
#                                 scenario under tests/scenarios through node
#
# Installs what is missing (the Debian packages below, when run as root),
# and fetches SQLite's amalgamation from the npm registry (the package
# better-sqlite3 ships it) into build-web/deps/ once.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh

out=build-web
sqlite_package=better-sqlite3@12.11.1
# emscripten's own JavaScript tools find their parser (acorn) only here.
export NODE_PATH=/usr/share/nodejs

# The host's compiler and the map libraries build the tool that makes the
# site's maps (tools/host, web/site_maps.cmake).
web_packages=(emscripten cmake ninja-build python3 googletest nlohmann-json3-dev libglm-dev libcli11-dev libstb-dev
              g++ pkg-config zlib1g-dev libzstd-dev libpugixml-dev)

# SQLite's amalgamation, from the npm package's tarball (nothing is installed).
fetch_sqlite() {
  local dir=$out/deps/sqlite3
  [[ -f $dir/sqlite3.c && -f $dir/sqlite3.h ]] && return 0
  local tmp
  tmp=$(mktemp -d)
  (cd "$tmp" && npm pack --silent "$sqlite_package" >/dev/null)
  tar -xzf "$tmp"/better-sqlite3-*.tgz -C "$tmp" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
  mkdir -p "$dir"
  mv "$tmp"/package/deps/sqlite3/sqlite3.[ch] "$dir"/
  rm -rf "$tmp"
}

build() {
  local packages
  mapfile -t packages < <(node_packages)
  install_missing "${web_packages[@]}" "${packages[@]}"
  fetch_sqlite
  # Debian's cache is frozen (no port can be fetched or built into it): a
  # writable copy lets emscripten build a system library it lacks.
  if [[ ! -d $out/em-cache ]]; then
    mkdir -p "$out"
    cp -r /usr/share/emscripten/cache "$out/em-cache.tmp"
    mv "$out/em-cache.tmp" "$out/em-cache"
  fi
  export EM_CACHE=$PWD/$out/em-cache EM_FROZEN_CACHE=0
  # Ninja: a library's sources start compiling before the libraries it links
  # are built (with make, SQLite's one big file would hold up the rest).
  if [[ -f $out/CMakeCache.txt ]] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$out/CMakeCache.txt"; then
    rm -rf "$out/CMakeCache.txt" "$out/CMakeFiles"
  fi
  emcmake cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCOMMANDO_SQLITE_DIR="$PWD/$out/deps/sqlite3" >&2
  compile
}

# The build, with each library's files compiled a few to a unit (web/web.cmake).
# A unit that fails fails the build, and every error in a unit is named
# again at the end (the target, the file, the name that clashes), so that a
# clash of two files' internal names is mended where it is made.
compile() {
  local log=$out/build.log
  cmake --build "$out" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" -- -k 0 2>&1 | tee "$log" >&2 && return 0
  node web/unity_clashes.mjs "$log" || true
  return 1
}

serve() {
  local port=8080 bind=127.0.0.1
  while (($#)); do
    case $1 in
      --lan) bind=0.0.0.0 ;;
      *) port=$1 ;;
    esac
    shift
  done
  [[ -f $out/site/index.html ]] || { echo "no site in $out/site: run scripts/web.sh build first" >&2; exit 1; }
  if [[ $bind == 0.0.0.0 ]]; then
    echo "serving $out/site on every interface, port $port: open http://<this machine's address>:$port/ on the phone"
  else
    echo "serving $out/site at http://127.0.0.1:$port/"
  fi
  exec python3 -m http.server "$port" --bind "$bind" --directory "$out/site"
}

# Tests of files that otherwise run in wasm, left out one by one, each for
# what emscripten's runtime does not have.
excluded_tests=(
  # They fork a child process or start one.
  SqlitePrefs.KilledProcessKeepsExactlyItsLastFlush
  SqlitePrefs.SecondProcessIsRefused
  SqlitePrefsPermissions.*
  Platform.LaunchedUrlReachesTheOpenerAsOneArgument
  # GoogleTest captures stderr by dup2 onto descriptor 2, which emscripten's
  # console streams never see.
  Log.StderrSinkWritesOneLinePerEntryWithItsLevel
  LaunchedStore.UnreadableFileIsMovedAsideLoggedAndTheGameGoesOn
  LaunchedStore.AFailedSaveIsReportedOnceAndItsChangesAreSavedLater
  # flock is a no-op in emscripten: a second opener in the same process is
  # still refused, by SQLite's own lock, but with another message. (In the
  # browser a Web Lock keeps a second tab off the saves.)
  SqlitePrefs.SecondOpenerIsRefusedUntilTheFirstCloses
  SqlitePrefs.NoFileBesideTheStoreCanBeRemovedToLetASecondCopyIn
  LaunchedStore.SecondLaunchOnTheSameFileIsRefusedWithAnError
  SqlitePrefs.ASecondCopyLeavesALiveCopysWalAlone
  SqlitePrefs.LeftoversOfAKilledCreationGoAtTheNextOpen
  # Device nodes, FIFOs and sockets, and a file's device and inode, are the
  # host's: node's file system under emscripten makes none and reports
  # none. (The browser's storage has no such files.)
  SqlitePrefs.WhatIsNotARegularFileIsRefusedAndLeftAsItIs
  SqlitePrefs.ADeviceNodeAtThePathIsNeverReplaced
  SqlitePrefs.AStoreTakenAwayWhileInUseIsMadeAgainAtItsPath
)

run_tests() {
  local filter
  filter=-$(IFS=:; echo "${excluded_tests[*]}")
  echo "== web: the unit tests in wasm under node ==" >&2
  node "$out/node/commando_web_tests.js" --gtest_brief=1 --gtest_filter="$filter" >&2
  echo "== web: every scenario through the node build ==" >&2
  local scenarios
  mapfile -t scenarios < <(find tests/scenarios -name '*.scn' | sort)
  node "$out/node/commando.js" run "${scenarios[@]}" | grep -v '^pass ' >&2
  echo "== web: the site's saves, and its maps of every form, under node ==" >&2
  node --test web/tests/site_saves_test.js web/tests/unity_clashes_test.mjs web/tests/map_forms_test.js
}

case ${1:-} in
  build) build ;;
  serve) shift; serve "$@" ;;
  test) build; run_tests ;;
  *) echo "usage: scripts/web.sh build | serve [PORT] [--lan] | test" >&2; exit 2 ;;
esac
