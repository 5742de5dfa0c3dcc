#!/usr/bin/env bash
# Builds and runs the whole suite: under ASan+UBSan, the threaded tests under
# TSan, then the plain build. The last line is CTest's own summary.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1

echo "== ASan+UBSan ==" >&2
scripts/setup.sh build-asan -DCOMMANDO_SANITIZE=address,undefined -DCOMMANDO_BENCH=OFF
ctest --test-dir build-asan -j "$jobs" --output-on-failure >&2

echo "== TSan (threaded tests) ==" >&2
scripts/setup.sh build-tsan -DCOMMANDO_SANITIZE=thread -DCOMMANDO_BENCH=OFF
build-tsan/tests/commando_tests --gtest_filter='*Threads*' --gtest_brief=1 >&2

echo "== plain ==" >&2
scripts/setup.sh build
ctest --test-dir build -j "$jobs" --output-on-failure
