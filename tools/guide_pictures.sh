#!/usr/bin/env bash
# Renders the pictures of docs/scene-format.md: levels 3 and 7 after five seconds of autoplay,
# each on a fresh store.  Usage: tools/guide_pictures.sh [COURIER [FOLDER]]
# (defaults: build/bin/courier, docs/images; a test renders into a folder of its own and compares)
set -euo pipefail
cd "$(dirname "$0")/.."
courier=${1:-build/bin/courier}
out=${2:-docs/images}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for level in 3 7; do
  "$courier" --headless --scene "$level" --autoplay --frames 300 --frame-every 300 \
    --store "$work/store$level.db" --render "$work/level$level" 2>/dev/null >/dev/null ||
    test $? -eq 1  # the level is still being played when the run stops
  cp "$work/level$level/frame-000300.png" "$out/level$level.png"
done
