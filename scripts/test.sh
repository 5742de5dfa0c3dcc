#!/usr/bin/env bash
# Builds and runs the whole suite: under ASan+UBSan, the threaded tests
# (suites named *Threads) under TSan, each fuzz target for a short while
# (Clang, ASan+UBSan), then the plain build. The last line is
# CTest's own summary of the plain run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

echo "== ASan+UBSan: every test ==" >&2
scripts/setup.sh build-asan -DCOMMANDO_SANITIZE=address,undefined -DCOMMANDO_BENCH=OFF
ctest --test-dir build-asan -j "$jobs" --output-on-failure >&2

echo "== TSan: the *Threads* suites ==" >&2
scripts/setup.sh build-tsan --target commando_thread_tests -DCOMMANDO_SANITIZE=thread -DCOMMANDO_BENCH=OFF
# Without address randomisation: TSan's fixed memory layout clashes with the
# high mmap entropy of recent kernels.
no_aslr=()
command -v setarch >/dev/null && setarch "$(uname -m)" -R true 2>/dev/null && no_aslr=(setarch "$(uname -m)" -R)
"${no_aslr[@]}" build-tsan/tests/commando_thread_tests --gtest_filter='*Threads*' --gtest_brief=1 >&2

echo "== libFuzzer: each target for 25 s ==" >&2
scripts/fuzz.sh 25 >&2

echo "== plain build: every test ==" >&2
scripts/setup.sh build
ctest --test-dir build -j "$jobs" --output-on-failure
