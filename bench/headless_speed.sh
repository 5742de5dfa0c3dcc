#!/usr/bin/env bash
# The headless driver's speed, for one or more builds side by side:
#
#   bench/headless_speed.sh [RUNS] COMMANDO...
#
# start-up: a process that launches the game, runs the main menu's first
#   frame and exits (median wall time of RUNS runs, in ms);
# missions: the built-in player's missions of tests/scenarios/gameplay,
#   start-up included, as game seconds played per wall second (median).
# Each run of each binary alternates with the others', so that the load on a
# shared machine falls on all of them alike.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=21
if (($#)) && [[ $1 =~ ^[0-9]+$ ]]; then
  runs=$1
  shift
fi
(($#)) || { echo "usage: bench/headless_speed.sh [RUNS] COMMANDO..." >&2; exit 2; }

# Each scenario and the game seconds its waits play (the scene load's
# frames are left out, so the figure errs low).
scenarios=(bench/headless/first_menu_frame.scn tests/scenarios/gameplay/autoplay_first_level.scn
  tests/scenarios/gameplay/autoplay_vehicle_level.scn)
played=(0 151.1 151.1)

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

declare -A times
for ((r = 0; r < runs; r++)); do
  for bin in "$@"; do
    for s in "${scenarios[@]}"; do
      start=$(date +%s%N)
      "$bin" run "$s" >/dev/null || { echo "$bin run $s failed" >&2; exit 1; }
      end=$(date +%s%N)
      times["$bin|$s"]+="$(((end - start) / 1000)) "
    done
  done
done

printf '%-40s %-52s %12s %14s\n' binary scenario "median ms" "x real time"
for bin in "$@"; do
  for i in "${!scenarios[@]}"; do
    s=${scenarios[$i]}
    us=$(tr ' ' '\n' <<<"${times["$bin|$s"]}" | grep . | median)
    ratio=-
    [[ ${played[$i]} != 0 ]] && ratio=$(awk -v p="${played[$i]}" -v us="$us" 'BEGIN { printf "%.0f", p / (us / 1e6) }')
    printf '%-40s %-52s %12.2f %14s\n' "$bin" "$s" "$(awk -v us="$us" 'BEGIN { print us / 1000 }')" "$ratio"
  done
done
