#!/usr/bin/env bash
# tools/road_before_after.sh BEFORE AFTER [REPEATS] [SCALES]: the road benchmark's samples of two
# builds (each a bench_road program) on the same content, written by BEFORE, run in turn: for
# each repeat, each scale, BEFORE then AFTER, each a fresh process with a fresh cache folder.
# Prints every sample, then the median (min-max) of each figure per build and scale.
#   tools/road_before_after.sh /tmp/old/build/bin/bench_road build/bin/bench_road 3 1,10,100,300,1000
set -euo pipefail
before=$1 after=$2 repeats=${3:-3} scales=${4:-1,10,100,300,1000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
IFS=, read -ra list <<<"$scales"
for k in "${list[@]}"; do "$before" --scale "$k" --write "$dir/content/$k"; done
for r in $(seq 1 "$repeats"); do
  for k in "${list[@]}"; do
    for side in before after; do
      program=$before
      [ "$side" = after ] && program=$after
      line=$(XDG_CACHE_HOME="$dir/cache/$r-$k-$side" "$program" --scale "$k" \
        --content "$dir/content/$k" 2>/dev/null)
      echo "$side ${k}x run $r: $line" | tee -a "$dir/samples"
    done
  done
done
python3 - "$dir/samples" <<'PY'
import re, sys, statistics
rows = {}
for line in open(sys.argv[1]):
    side, scale = line.split()[0], line.split()[1]
    for key, value in re.findall(r"(\w+)=([\d.]+)", line):
        rows.setdefault((scale, side), {}).setdefault(key, []).append(float(value))
keys = ["objects", "start_ms", "frame_us", "retry_ms", "switch_ms", "peak_mib"]
print("| scale | build | " + " | ".join(keys) + " |")
print("|---|---|" + "---:|" * len(keys))
for (scale, side), figures in rows.items():
    cells = []
    for k in keys:
        v = sorted(figures[k])
        cells.append(f"{statistics.median(v):.4g} ({v[0]:.4g}-{v[-1]:.4g})")
    print(f"| {scale} | {side} | " + " | ".join(cells) + " |")
PY
