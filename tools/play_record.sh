#!/usr/bin/env bash
# tools/play_record.sh COURIER OUT_DIR [SECONDS]: plays every numbered level of the source tree's
# content headless (seed 1, a fresh store each) twice: under the built-in driver, and held down
# from the start (into the traffic: crashes and limp riders), retrying once. It writes, per level
# and way, the debug log with frame times and the final state dump into OUT_DIR. Two builds play
# alike when their folders are equal:
#   tools/play_record.sh before/bin/courier /tmp/a && tools/play_record.sh build/bin/courier /tmp/b
#   diff -r /tmp/a /tmp/b
set -euo pipefail
courier=$(realpath "$1")
out=$2
seconds=${3:-90}
cd "$(dirname "$0")/.."
mkdir -p "$out"
levels=$(python3 -c 'import json; print(len(json.load(open("content/scenes.json"))["scenes"]) - 1)')
held=$(mktemp)
printf '0 down\n6 press2\n' >"$held"
play() {  # NAME FLAGS...
  local name=$1 store
  shift
  store=$(mktemp -u)
  "$courier" --headless --content content --store "$store" --seed 1 --seconds "$seconds" \
    --log-time --dump "$out/$name.json" "$@" >"$out/$name.log" 2>&1 || true
  rm -f "$store" "$store"-*
}
for n in $(seq 1 "$levels"); do
  play "level$n-autoplay" --scene "$n" --autoplay
  play "level$n-held" --scene "$n" --input "$held"
done
rm -f "$held"
