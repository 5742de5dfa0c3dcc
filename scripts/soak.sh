#!/usr/bin/env bash
# The soak: survival played by the built-in player for GAME_HOURS hours of
# game time (default 24), as fast as the machine runs frames, restarting
# whenever the player dies through the level-failed screen's own buttons
# (restart and home-then-play-again in turn, as a player would).
#
#   scripts/soak.sh [GAME_HOURS]
#
# Builds a Release commando in build-soak, then drives it (`commando drive`,
# one answer a line). Prints a line at the start and at every game hour:
# deaths so far, the process's resident memory, the live objects and timed
# sequences of the launch, and the error lines of the debug log so far.
# The last line is the verdict: memory is flat when the end RSS is within
# SOAK_RSS_TOLERANCE percent (default 1) of the first hour's, and the log
# must hold no error line. Exit status 0 pass, 1 fail, 2 the run broke.
# (Past the first hour's warm-up a run that keeps nothing holds its RSS to
# within half a percent over a day.)
#
# Environment: SOAK_SEED (default 1) the game's random seed.
set -euo pipefail
cd "$(dirname "$0")/.."

hours=${1:-24}
seed=${SOAK_SEED:-1}
tolerance=${SOAK_RSS_TOLERANCE:-1}
for value in "$hours" "$seed" "$tolerance"; do
  [[ $value =~ ^[0-9]+$ ]] || { echo "soak: expected a whole number, got '$value'" >&2; exit 2; }
done
((hours > 0)) || { echo "soak: GAME_HOURS must be at least 1" >&2; exit 2; }

scripts/setup.sh build-soak --target commando -DCMAKE_BUILD_TYPE=Release

# How often the run looks at the player, in game seconds: a death is seen
# at most this late, well before the level-failed screen comes up (5 s).
readonly chunk=5
# Game seconds a step of the menus or the result screen may take at most.
readonly patience=60

coproc GAME { exec build-soak/commando drive --seed "$seed"; }
# shellcheck disable=SC2153 # coproc sets GAME_PID
game_pid=$GAME_PID
game_in=${GAME[1]}
game_out=${GAME[0]}
trap 'kill "$game_pid" 2>/dev/null || true' EXIT

broke() {
  echo "soak: $*" >&2
  exit 2
}

# Sends one line and reads its answer into $answer; a line the driver
# cannot carry out ends the run.
ask() {
  printf '%s\n' "$1" >&"$game_in"
  IFS= read -r answer <&"$game_out" || broke "the game exited after: $1"
  [[ $answer != error:* ]] || broke "$1: $answer"
}

# Repeats a line once a game second until it is answered ok.
until_ok() {
  local tries
  for ((tries = 0; tries < patience; tries++)); do
    ask "$1"
    [[ $answer == ok* ]] && return 0
    ask "wait 1"
  done
  broke "$1 never held in $patience game seconds: $answer"
}

await_scene() {
  ask "await scene $1 $patience"
  [[ $answer == ok* ]] || broke "$answer"
}

# From the main menu (its fresh-start wait, or back from a level) into
# survival with the built-in player in charge.
play_survival() {
  until_ok "click @T_Btn"
  until_ok "click @selectBtn"
  await_scene GamePlay
  until_ok "kit autoplay on"
}

# The player died: the level-failed screen's restart, or every second time
# its home button and the menu's survival button.
play_again() {
  if ((deaths % 2)); then
    until_ok "click @LFrestartBtn"
    await_scene GamePlay
    until_ok "kit autoplay on"
  else
    until_ok "click @LFhomeBtn"
    await_scene Main_Menu
    play_survival
  fi
}

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$game_pid/status"; }

# Reads `stats` into game_seconds, objects, sequences and errors.
read_stats() {
  ask "stats"
  local words
  read -r -a words <<<"$answer"
  game_seconds=${words[4]}
  objects=${words[6]}
  sequences=${words[8]}
  errors=${words[10]}
}

started=$(date +%s.%N)
report() {
  local wall
  wall=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  printf 'game hours %3d  deaths %5d  rss %7d KiB  objects %5d  sequences %4d  error lines %d  (wall %s s)\n' \
    "$1" "$deaths" "$(rss_kib)" "$objects" "$sequences" "$errors" "$wall"
}

deaths=0
ask "mark"
play_survival
read_stats
report 0
first_hour_rss=

for ((hour = 1; hour <= hours; hour++)); do
  while ((${game_seconds%.*} < hour * 3600)); do
    ask "wait $chunk"
    ask "expect kit hp >0"
    if [[ $answer == fail:* ]]; then
      deaths=$((deaths + 1))
      play_again
    fi
    read_stats
  done
  report "$hour"
  [[ -n $first_hour_rss ]] || first_hour_rss=$(rss_kib)
  # Drops the log lines kept so far: the error count lives on in stats.
  ask "mark"
done

end_rss=$(rss_kib)
ask "quit"
verdict=$(awk -v a="$first_hour_rss" -v b="$end_rss" -v tol="$tolerance" -v e="$errors" 'BEGIN {
  growth = 100 * (b - a) / a
  flat = growth <= tol && growth >= -tol
  printf "%s: rss %d KiB at game hour 1, %d KiB at the end (%+.1f%%, tolerance %d%%); %d error lines",
    (flat && e == 0) ? "pass" : "FAIL", a, b, growth, tol, e
}')
echo "verdict: $verdict"
[[ $verdict == pass:* ]]
