#!/usr/bin/env bash
# The pictures of docs/how-it-plays.md are what docs/pictures/capture.sh makes of the game now
# (the quick ones; the long runs are left to the script). Usage: pictures_test.sh SOURCE BUILD
set -euo pipefail
source_dir=$1
build_dir=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
names=(start pause-panel shop not-enough-coins skins)
"$source_dir/docs/pictures/capture.sh" "$build_dir/bin/courier" "$out" "${names[@]}"
stale=()
for n in "${names[@]}"; do
  python3 "$source_dir/docs/pictures/halve_png.py" --same "$out/$n.png" \
    "$source_dir/docs/pictures/$n.png" || stale+=("$n")
done
if [ ${#stale[@]} -gt 0 ]; then
  echo "docs/pictures out of date: ${stale[*]}; run docs/pictures/capture.sh" >&2
  exit 1
fi
