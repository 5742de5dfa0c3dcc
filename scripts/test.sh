#!/usr/bin/env bash
# Builds and runs the whole suite: under ASan+UBSan, the threaded tests
# (suites named *Threads) under TSan, each fuzz target for a short while
# (Clang, ASan+UBSan) and, in that build, the window module and the program
# with a level played in a window through them, the web build under node
# (scripts/web.sh test) and its site in headless Chromium
# (scripts/browser-test.sh), then the plain build (the default build type), the .deb made of it
# (checked by lintian, unpacked and run), and the plain build's tests.
# The last line is CTest's own summary of the plain run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
# The window tests: a virtual display, Mesa's software OpenGL, no sound device.
# A display is expected: a window test that finds none fails instead of skipping.
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 COMMANDO_EXPECT_DISPLAY=1

# Starts Xvfb on a free display number unless there is a display already.
start_display() {
  [[ -n "${DISPLAY:-}" ]] && return
  command -v Xvfb >/dev/null || { echo "no Xvfb: the window tests will fail" >&2; return; }
  local n
  for n in $(seq 90 140); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
    for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
    export DISPLAY=":$n"
    return
  done
}

echo "== ASan+UBSan: every test ==" >&2
scripts/setup.sh build-asan -DCOMMANDO_SANITIZE=address,undefined -DCOMMANDO_BENCH=OFF
start_display
ctest --test-dir build-asan -j "$jobs" --output-on-failure -E '^Window' >&2
# Mesa's driver, unloaded at exit, leaves allocations the leak checker can
# no longer name: the window tests run under ASan without it.
ASAN_OPTIONS=${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0} \
  ctest --test-dir build-asan -j "$jobs" --output-on-failure -R '^Window' >&2

echo "== TSan: the *Threads* suites ==" >&2
scripts/setup.sh build-tsan --target commando_thread_tests -DCOMMANDO_SANITIZE=thread -DCOMMANDO_BENCH=OFF
# Without address randomisation: TSan's fixed memory layout clashes with the
# high mmap entropy of recent kernels.
no_aslr=()
command -v setarch >/dev/null && setarch "$(uname -m)" -R true 2>/dev/null && no_aslr=(setarch "$(uname -m)" -R)
"${no_aslr[@]}" build-tsan/tests/commando_thread_tests --gtest_filter='*Threads*' --gtest_brief=1 >&2

echo "== libFuzzer: each target for 25 s ==" >&2
scripts/fuzz.sh 25 >&2

echo "== Clang: the window module and the program, and a level in a window through them ==" >&2
# The fuzz build is Clang's, under ASan and UBSan, with every layer but the
# client already built: the program and its window module add little to it.
# The two meet at each type's slot in a World, numbered on both sides; a
# level played in a window across them checks that Clang's builds agree.
scripts/setup.sh build-fuzz --target commando --target commando_window \
  -DCMAKE_CXX_COMPILER=clang++-14 -DCOMMANDO_FUZZ=ON -DCOMMANDO_BENCH=OFF
ASAN_OPTIONS=${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0} \
  build-fuzz/commando run --window tests/scenarios/money/gameplay_banner.scn >&2

echo "== web: the wasm build, its unit tests and every scenario under node ==" >&2
scripts/web.sh test >&2

echo "== web: the site in headless Chromium, on a phone's screen with touch ==" >&2
# The site the stage above built; Chromium and the lockfile's npm packages
# are installed where missing.
scripts/browser-test.sh >&2

echo "== plain build: every test ==" >&2
# The plain build is the default build type, exactly as a newcomer's
# `cmake -S . -B build` makes it, so the optimiser's false warnings (errors
# here) that a by-hand build would meet fail here first.
scripts/setup.sh build

echo "== the .deb: built, unpacked and run from a scratch folder ==" >&2
scripts/check-package.sh "$(scripts/package.sh build)" >&2

ctest --test-dir build -j "$jobs" --output-on-failure
