#!/usr/bin/env bash
# Builds the libFuzzer targets (Clang, ASan+UBSan, in build-fuzz) and runs
# each for SECONDS (default 60):
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     TARGET: scenario, store, level_map
#
# Without TARGET every target that is built runs. A run starts from
# fuzz/corpus/TARGET (the seeds, and every input that once crashed, replayed
# first) and keeps the inputs it finds in build-fuzz/corpus/TARGET for the
# next run. A crash is reported with its input saved as
# build-fuzz/crashes/TARGET-crash-*: commit it under fuzz/corpus/TARGET with a
# name that says what it found, beside a test, and fix the fault. Exits 1
# when any target crashed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
if (($#)) && [[ $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
scripts/setup.sh build-fuzz --target commando_fuzzers -DCMAKE_CXX_COMPILER=clang++-14 -DCOMMANDO_FUZZ=ON -DCOMMANDO_BENCH=OFF

targets=("$@")
if ((${#targets[@]} == 0)); then
  for dir in fuzz/corpus/*/; do
    t=$(basename "$dir")
    if [[ -x build-fuzz/fuzz/${t}_fuzz ]]; then targets+=("$t"); else echo "fuzz $t: not built, skipped" >&2; fi
  done
fi

# Each input is written to a file: on a tmpfs that costs next to nothing.
# libFuzzer ends without running destructors, so the targets' temp folders
# live in one scratch folder that goes when the script ends.
base=${TMPDIR:-/tmp}
[[ -d /dev/shm && -w /dev/shm ]] && base=/dev/shm
scratch=$(mktemp -d "$base/commando-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

mkdir -p build-fuzz/crashes build-fuzz/logs
crashed=()
for t in "${targets[@]}"; do
  bin=build-fuzz/fuzz/${t}_fuzz
  if [[ ! -x $bin ]]; then
    echo "fuzz: no target $t (built: $(cd build-fuzz/fuzz && ls -- *_fuzz | sed 's/_fuzz$//' | tr '\n' ' '))" >&2
    exit 2
  fi
  mkdir -p "build-fuzz/corpus/$t"
  dict=()
  [[ -f fuzz/$t.dict ]] && dict=("-dict=fuzz/$t.dict")
  # The shipped maps seed the map loader where they live.
  seeds=("fuzz/corpus/$t")
  [[ $t == level_map ]] && seeds+=(data/levels)
  log=build-fuzz/logs/$t.log
  echo "== fuzz $t: $seconds s ==" >&2
  if TMPDIR=$scratch "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      "${dict[@]}" -artifact_prefix="build-fuzz/crashes/$t-" "build-fuzz/corpus/$t" "${seeds[@]}" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
    echo "fuzz $t: $runs runs in $seconds s, $cov, no crash" >&2
  else
    tail -n 60 "$log" >&2
    echo "fuzz $t: CRASHED (the whole log: $log)" >&2
    crashed+=("$t")
  fi
done
if ((${#crashed[@]})); then
  echo "fuzz: crashes in ${crashed[*]}" >&2
  exit 1
fi
