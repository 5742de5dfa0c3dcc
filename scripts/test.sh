#!/usr/bin/env bash
# Builds and runs the whole suite: under ASan+UBSan, the threaded tests
# (suites named *Threads) under TSan, then the plain build. The last line is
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

echo "== plain build: every test ==" >&2
# The plain build is the Release build: the optimiser's false warnings
# (errors here) show at -O3 first, and the benchmarks are measured with it.
scripts/setup.sh build-release -DCMAKE_BUILD_TYPE=Release
ctest --test-dir build-release -j "$jobs" --output-on-failure
