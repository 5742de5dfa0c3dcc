#!/usr/bin/env bash
# The economy simulator's speed on the default player model:
#
#   bench/sim_speed.sh [PLAYERS=300] [DAYS=7] [WORKERS...=1 2 4 8 15]
#
# For each worker count, one run of commando-sim: wall seconds, player-days
# per second, per core-second (wall seconds times workers) and per CPU
# second (user plus system time, which a loaded machine does not inflate),
# and the speed-up over one worker with its share of linear. The load
# average is printed first: on a shared machine, compare runs made alike.
# SIM names the binary (default build/commando-sim).
set -euo pipefail
cd "$(dirname "$0")/.."
players=${1:-300} days=${2:-7}
shift $(($# < 2 ? $# : 2))
workers=("$@")
((${#workers[@]})) || workers=(1 2 4 8 15)
sim=${SIM:-build/commando-sim}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; $players players x $days days"
printf '%8s %10s %16s %20s %19s %10s %8s\n' workers "wall s" "player-days/s" "per core-second" "per CPU second" speed-up linear
base=
for w in "${workers[@]}"; do
  start=$(date +%s%N)
  times=$( { /usr/bin/time -f '%U %S' "$sim" --players "$players" --days "$days" --model data/sim/default_model.toml \
    --seed 1 --workers "$w" --quiet --out "$out/$w" >/dev/null; } 2>&1 | tail -1)
  end=$(date +%s%N)
  awk -v w="$w" -v ns=$((end - start)) -v pd=$((players * days)) -v cpu="$times" -v base="${base:-0}" 'BEGIN {
    split(cpu, c, " "); wall = ns / 1e9; rate = pd / wall; b = base > 0 ? base : rate
    printf "%8d %10.1f %16.1f %20.2f %19.2f %10.2f %7.0f%%\n", w, wall, rate, rate / w, pd / (c[1] + c[2]), rate / b, 100 * rate / b / w }'
  [[ -n $base ]] || base=$(awk -v ns=$((end - start)) -v pd=$((players * days)) 'BEGIN { print pd / (ns / 1e9) }')
  cmp -s "$out/$w/players.csv" "$out/${workers[0]}/players.csv" || echo "  (rows differ from ${workers[0]} worker's: a fault)"
done
