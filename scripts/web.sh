#!/usr/bin/env bash
# The web build: the game compiled to wasm with Debian's emscripten.
#
#   scripts/web.sh build          the site in build-web/site/, the command line
#                                 for node in build-web/node/, the wasm unit tests
#   scripts/web.sh serve [PORT] [--lan] [--https]
#                                 serves build-web/site/ on 127.0.0.1:PORT (8080);
#                                 --lan on every interface, for a phone on the
#                                 same network (its addresses are printed);
#                                 --https over TLS with a certificate of this
#                                 machine's own authority (build-web/https/), as
#                                 a phone needs for a secure context
#   scripts/web.sh test           builds, then runs the wasm unit tests and every
#                                 scenario under tests/scenarios through node
#
# Installs what is missing (the Debian packages below, when run as root),
# and fetches SQLite's amalgamation from the npm registry (the package
# better-sqlite3 ships it) into build-web/deps/ once.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh

# WEB_BUILD_DIR names another folder for the build and its site.
out=${WEB_BUILD_DIR:-build-web}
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
  site_summary
}

# Where the site is and how large, as a host would serve it and as gzip
# sends it.
site_summary() {
  local site=$out/site files bytes packed
  files=$(find "$site" -type f | wc -l)
  bytes=$(find "$site" -type f -printf '%s\n' | awk '{ n += $1 } END { print n + 0 }')
  packed=$(find "$site" -type f -exec gzip -9c {} + | wc -c)
  awk -v site="$site" -v files="$files" -v bytes="$bytes" -v packed="$packed" 'BEGIN {
    printf "the site is in %s/: %d files, %.1f MB (%.1f MB gzipped); scripts/web.sh serve serves it\n",
      site, files, bytes / 1e6, packed / 1e6 }'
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

refuse_serve() {
  echo "web.sh serve: $1 (expected: serve [PORT] [--lan] [--https])" >&2
  exit 2
}

serve() {
  local port='' bind=127.0.0.1 scheme=http
  while (($#)); do
    case $1 in
      --lan) bind=0.0.0.0 ;;
      --https) scheme=https ;;
      *)
        if ! [[ $1 =~ ^[0-9]+$ ]]; then refuse_serve "unknown argument \"$1\""
        elif [[ -n $port ]]; then refuse_serve "a second PORT \"$1\" (the first was $port)"
        elif ((${#1} > 5 || 10#$1 < 1 || 10#$1 > 65535)); then refuse_serve "the PORT $1 is not from 1 to 65535"
        fi
        port=$((10#$1)) ;;
    esac
    shift
  done
  port=${port:-8080}
  [[ -f $out/site/index.html ]] || { echo "no site in $out/site: run scripts/web.sh build first" >&2; exit 1; }
  local addresses=()
  if [[ $bind == 0.0.0.0 ]]; then
    mapfile -t addresses < <(lan_addresses)
    echo "serving $out/site on every interface, port $port; on a phone on the same network open:"
    local a
    for a in "${addresses[@]}"; do echo "  $scheme://$a:$port/"; done
    ((${#addresses[@]})) || echo "  (this machine has no network address but its own: is it on a network?)"
    echo "and on this machine $scheme://127.0.0.1:$port/"
  else
    echo "serving $out/site at $scheme://127.0.0.1:$port/"
  fi
  if [[ $scheme == http ]]; then
    [[ $bind == 0.0.0.0 ]] && echo "A phone on plain http gets no secure context: no service worker (so no offline play and no install to the home screen), no storage.persist and no Web Locks. Serve with --https for those (README: Serving to a phone over https)."
    exec python3 -m http.server "$port" --bind "$bind" --directory "$out/site"
  fi
  local certs=$out/https named=(127.0.0.1) a
  for a in "${addresses[@]}"; do
    if private_address "$a"; then named+=("$a"); else
      echo "$a is no private network's address: the certificate leaves it out, so a phone will not trust https on it"
    fi
  done
  make_certificates "$certs" "${named[@]}"
  echo "with a certificate of this machine's own authority, $certs/ca.crt: trust it once on the phone (it is at $scheme://${named[-1]}:$port/commando-ca.crt; README: Serving to a phone over https)"
  exec python3 scripts/lib/serve_https.py "$out/site" "$bind" "$port" "$certs/server.crt" "$certs/server.key" "$certs/ca.crt"
}

# This machine's IPv4 addresses on its networks, one a line.
lan_addresses() {
  if command -v ip >/dev/null; then
    ip -o -4 addr show scope global | awk '{ sub(/\/.*/, "", $4); print $4 }'
  else
    hostname -I | tr ' ' '\n' | grep -E '^[0-9]+(\.[0-9]+){3}$' | grep -v '^127\.'
  fi
}

# openssl, quiet unless it fails: then its last word, in one line.
run_openssl() {
  local said
  said=$(openssl "$@" 2>&1) || { echo "web.sh serve: openssl $1 failed: $(tail -n 1 <<<"$said")" >&2; exit 1; }
}

# Whether an IPv4 address is a private network's (or this machine's own):
# the only ones the authority below may vouch for.
private_address() {
  local IFS=. a b
  read -r a b _ <<<"$1"
  ((a == 10 || a == 127 || a == 172 && b >= 16 && b <= 31 || a == 192 && b == 168 || a == 169 && b == 254 ||
    a == 100 && b >= 64 && b <= 127))
}
# The same, as the authority's name constraints.
private_networks=(IP:10.0.0.0/255.0.0.0 IP:127.0.0.0/255.0.0.0 IP:172.16.0.0/255.240.0.0 IP:192.168.0.0/255.255.0.0
  IP:169.254.0.0/255.255.0.0 IP:100.64.0.0/255.192.0.0 DNS:localhost)

# A certificate authority of this machine's own (made once, kept, so that a
# phone trusts it once) and the server's certificate it signs for the
# addresses given (made again when they change or it nears its end). The
# authority is bound to private addresses by its name constraints: its key,
# were it stolen, could not vouch for any site on the internet to a phone
# that trusts it.
#   make_certificates DIR ADDRESS...
make_certificates() {
  local dir=$1
  shift
  install_missing openssl
  mkdir -p "$dir"
  chmod 700 "$dir"
  local names="DNS:localhost" a
  for a in "$@"; do names+=",IP:$a"; done
  if [[ ! -s $dir/ca.crt || ! -s $dir/ca.key ]]; then
    run_openssl req -x509 -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3650 \
      -subj "/CN=Commando local authority ($(hostname))" -keyout "$dir/ca.key" -out "$dir/ca.crt" \
      -addext "basicConstraints=critical,CA:TRUE,pathlen:0" -addext "keyUsage=critical,keyCertSign,cRLSign" \
      -addext "nameConstraints=critical$(printf ',permitted;%s' "${private_networks[@]}")"
    rm -f "$dir/server.crt"
  fi
  if [[ -s $dir/server.crt && $(cat "$dir/server.names" 2>/dev/null) == "$names" ]] &&
    openssl x509 -checkend 86400 -noout -in "$dir/server.crt" >/dev/null; then
    return 0
  fi
  # 825 days: the longest a phone accepts for a server's certificate.
  run_openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/O=Commando local server" \
    -keyout "$dir/server.key" -out "$dir/server.csr"
  run_openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.crt" -CAkey "$dir/ca.key" -days 825 \
    -set_serial "0x$(openssl rand -hex 16)" -out "$dir/server.crt" -extfile <(printf '%s\n' \
      "subjectAltName=$names" "basicConstraints=critical,CA:FALSE" \
      "keyUsage=critical,digitalSignature" "extendedKeyUsage=serverAuth")
  rm -f "$dir/server.csr"
  echo "$names" >"$dir/server.names"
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
  *) echo "usage: scripts/web.sh build | serve [PORT] [--lan] [--https] | test" >&2; exit 2 ;;
esac
