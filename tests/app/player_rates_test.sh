#!/usr/bin/env bash
# The player model (courier --headless --autoplay=player) plays every level with 20 seeds; its
# completion rate per level must start at 90% or more, never drop by more than 15 points from
# one level to the next, and end at 40% or more on level 12. The table in docs/how-it-plays.md
# must be the one measured. With the edge warning taken out of the content, the same player
# must do worse on level 12 than that: it sees only what the screen shows.
# With "smoke" (the sanitizer builds, where a run takes a hundred times longer) it plays two
# seeds of the first and last level and checks only that every run ends in a result.
#   bash player_rates_test.sh COURIER SOURCE_DIR [smoke]
set -euo pipefail
courier=$1
source_dir=$2
mode=${3:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
levels=12
seeds=20

# play LABEL CONTENT LEVELS...: every level with every seed, logs as $tmp/LABEL-LEVEL-SEED.log
play() {
  local label=$1 content=$2
  shift 2
  for level in "$@"; do
    for seed in $(seq 1 "$seeds"); do echo "$level $seed"; done
  done | xargs -P "$(nproc)" -n 2 sh -c '
    "$1" --headless --scene "$5" --autoplay=player --seed "$6" --content "$2" \
      --store "$3/$4-$5-$6.db" >"$3/$4-$5-$6.log" 2>&1 || true' sh "$courier" "$content" "$tmp" "$label"
}
completed() {  # completed LABEL LEVEL: how many of the seeds finished the level
  cat "$tmp/$1-$2"-*.log | grep -c ": complete at " || true
}

if [ "$mode" = smoke ]; then
  seeds=2
  play shipped "$source_dir/content" 1 "$levels"
  for log in "$tmp"/shipped-*.log; do
    grep -qE ": (complete|failed) at " "$log" || { echo "$log: no result" >&2; cat "$log" >&2; exit 1; }
  done
  exit 0
fi
play shipped "$source_dir/content" $(seq 1 "$levels")
cp -r "$source_dir/content" "$tmp/unwarned"
sed -i '/"type": "TrafficWarning"/d' "$tmp/unwarned/templates/hud.json"
play unwarned "$tmp/unwarned" "$levels"

failures=0
row="| completed of $seeds |"
previous=""
for level in $(seq 1 "$levels"); do
  rate=$(($(completed shipped "$level") * 100 / seeds))
  row="$row $rate% |"
  if [ "$level" -eq 1 ] && [ "$rate" -lt 90 ]; then
    echo "level 1: $rate% completed, needs at least 90%" >&2; failures=$((failures + 1))
  fi
  if [ -n "$previous" ] && [ $((previous - rate)) -gt 15 ]; then
    echo "level $level: $rate% completed after $previous%, a step of more than 15 points" >&2
    failures=$((failures + 1))
  fi
  if [ "$level" -eq "$levels" ] && [ "$rate" -lt 40 ]; then
    echo "level $levels: $rate% completed, needs at least 40%" >&2; failures=$((failures + 1))
  fi
  previous=$rate
done
echo "$row"
unwarned=$(($(completed unwarned "$levels") * 100 / seeds))
echo "level $levels without the edge warning: $unwarned%"
if [ "$unwarned" -ge "$previous" ]; then
  echo "level $levels: $unwarned% without the edge warning, not below $previous% with it: the" \
    "player model sees more than the screen shows" >&2
  failures=$((failures + 1))
fi
if ! grep -qxF -- "$row" "$source_dir/docs/how-it-plays.md"; then
  echo "docs/how-it-plays.md: its player model table differs from what was measured; the row is" >&2
  echo "$row" >&2
  failures=$((failures + 1))
fi
exit $((failures > 0))
