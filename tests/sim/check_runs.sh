#!/usr/bin/env bash
# Small runs of commando-sim, checked:
#   check_runs.sh threads SIM DIR          4 threads give the CSV of 1, byte for byte
#   check_runs.sh mpi SIM DIR MPIRUN       2 MPI ranks give the CSV of 1 process
#   check_runs.sh report SIM DIR           the report renders in headless Chromium, every chart drawn
set -euo pipefail
mode=$1 sim=$2 dir=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$dir"
mkdir -p "$dir"
run=(--players 4 --days 2 --seed 11 --model "$here/../../data/sim/default_model.toml" --quiet)
case $mode in
  threads)
    "$sim" "${run[@]}" --workers 1 --out "$dir/one"
    "$sim" "${run[@]}" --workers 4 --out "$dir/four"
    cmp "$dir/one/players.csv" "$dir/four/players.csv"
    ;;
  mpi)
    # As root, Open MPI runs only when told that it may.
    export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 OMPI_MCA_btl=self,vader
    "$sim" "${run[@]}" --workers 1 --out "$dir/one"
    "$4" -np 2 --oversubscribe "$sim" "${run[@]}" --workers 1 --out "$dir/ranks"
    cmp "$dir/one/players.csv" "$dir/ranks/players.csv"
    ;;
  report)
    "$sim" "${run[@]}" --out "$dir/out"
    node "$here/report_in_chromium.mjs" "$dir/out/report.html"
    ;;
  *) echo "check_runs.sh: unknown mode $mode" >&2; exit 2 ;;
esac
[[ $mode == report ]] || echo "1 passed, 0 failed"
