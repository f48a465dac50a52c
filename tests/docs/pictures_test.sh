#!/usr/bin/env bash
# The pictures of the docs are what tools/pictures.sh makes of the game now (the quick ones; the
# long runs are left to the script). Usage: pictures_test.sh SOURCE BUILD
set -euo pipefail
source_dir=$1
build_dir=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
halved=(start pause-panel shop not-enough-coins skins)
# Full-size frames keep every pixel another GL driver may shade a little differently.
full=(level3 level7)
"$source_dir/tools/pictures.sh" "$build_dir/bin/courier" "$out" "${halved[@]}" "${full[@]}"
stale=()
for n in "${halved[@]}"; do
  python3 "$source_dir/tools/halve_png.py" --same "$out/$n.png" \
    "$source_dir/docs/pictures/$n.png" || stale+=("$n")
done
for n in "${full[@]}"; do
  python3 "$source_dir/tools/halve_png.py" --same "$out/$n.png" \
    "$source_dir/docs/images/$n.png" 2 || stale+=("$n")
done
if [ ${#stale[@]} -gt 0 ]; then
  echo "pictures of the docs out of date: ${stale[*]}; run tools/pictures.sh" >&2
  exit 1
fi
