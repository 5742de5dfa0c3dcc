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

# The build, the window (SDL2, OpenGL through libepoxy, software GL for
# headless runs), the level maps (nlohmann-json), the command line (CLI11),
# the glyphs (stb_truetype), Xvfb for the window tests, and clang with libFuzzer for fuzzing.
packages=(cmake make g++ pkg-config libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev libglm-dev libsdl2-dev libsdl2-image-dev libepoxy-dev libstb-dev
  libgl1-mesa-dri xvfb xauth clang-14 libfuzzer-14-dev libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    echo "installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y --no-install-recommends "${missing[@]}" >&2 ||
      { apt-get update >&2 && apt-get install -y --no-install-recommends "${missing[@]}" >&2; }
  else
    echo "missing Debian packages: ${missing[*]} (run as root, or: sudo apt-get install ${missing[*]})" >&2
    exit 1
  fi
fi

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
