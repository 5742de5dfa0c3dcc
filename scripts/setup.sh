#!/usr/bin/env bash
# Installs what the build needs (the Debian packages below, when run as root
# and any is missing), then configures and builds.
#
#   scripts/setup.sh [DIR] [--target NAME]... [CMAKE ARGS]...
#
# DIR defaults to build; without --target everything is built. Builds on
# every core unless CMAKE_BUILD_PARALLEL_LEVEL says how many jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh

# The build, the window (SDL2, OpenGL through libepoxy, software GL for
# headless runs), the level maps (nlohmann-json), the command line (CLI11),
# the glyphs (stb_truetype), Xvfb and xprop (x11-utils) for the window tests, clang with libFuzzer for fuzzing, the
# maps as Tiled saves them (zlib, zstd, pugixml), the settings file (toml++),
# the Tiled editor for the round-trip test, the man page and .deb
# (help2man, dpkg-dev's dpkg-shlibdeps), openssl for the test of
# scripts/web.sh serve --https; for commando-sim, Open MPI (its ranks and
# its test) and Chart.js (its report).
packages=(cmake make g++ pkg-config libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev libglm-dev libsdl2-dev libsdl2-image-dev libepoxy-dev libstb-dev
  libgl1-mesa-dri xvfb xauth x11-utils clang-14 libfuzzer-14-dev libclang-rt-14-dev
  zlib1g-dev libzstd-dev libpugixml-dev libtomlplusplus-dev tiled help2man dpkg-dev openssl
  openmpi-bin libopenmpi-dev libjs-chart.js)
install_missing "${packages[@]}"

dir=build
if (($#)) && [[ $1 != -* ]]; then
  dir=$1
  shift
fi
targets=()
cmake_args=()
while (($#)); do
  case $1 in
    --target) targets+=(--target "$2"); shift 2 ;;
    *) cmake_args+=("$1"); shift ;;
  esac
done
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cmake_args[@]}" >&2
cmake --build "$dir" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}" >&2
