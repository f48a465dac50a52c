#!/usr/bin/env bash
# The player model (courier --headless --autoplay=player) plays every level with 20 seeds; its
# completion rate per level must start at 90% or more, never drop by more than 15 points from
# one level to the next, and end at 40% or more on level 12. The table in docs/how-it-plays.md
# must be the one measured.
#   bash player_rates_test.sh COURIER SOURCE_DIR
set -euo pipefail
courier=$1
source_dir=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
levels=12
seeds=20

for level in $(seq 1 "$levels"); do
  for seed in $(seq 1 "$seeds"); do echo "$level $seed"; done
done | xargs -P "$(nproc)" -n 2 sh -c '
  "$1" --headless --scene "$4" --autoplay=player --seed "$5" --content "$2/content" \
    --store "$3/$4-$5.db" >"$3/$4-$5.log" 2>&1 || true' sh "$courier" "$source_dir" "$tmp"

failures=0
row="| completed of $seeds |"
previous=""
for level in $(seq 1 "$levels"); do
  done_=$(cat "$tmp/$level"-*.log | grep -c ": complete at " || true)
  rate=$((done_ * 100 / seeds))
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
if ! grep -qxF -- "$row" "$source_dir/docs/how-it-plays.md"; then
  echo "docs/how-it-plays.md: its player model table differs from what was measured; the row is" >&2
  echo "$row" >&2
  failures=$((failures + 1))
fi
exit $((failures > 0))
