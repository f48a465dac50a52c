#!/usr/bin/env bash
# Makes the pictures of docs/how-it-plays.md: each is one frame of a headless run drawn offscreen
# (the built-in driver with seed 1, or a short input script), halved to 270x480.
# Usage: docs/pictures/capture.sh [COURIER [OUTDIR [NAME...]]]   (python3 halves the frames)
#   COURIER defaults to build/bin/courier, OUTDIR to this folder; NAMEs pick some pictures only.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
courier=$(realpath "${1:-$here/../../build/bin/courier}")
out=$(realpath "${2:-$here}")
shift $(($# < 2 ? $# : 2))
only=" $* "
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME FRAME SCENE SCRIPT [extra flags...]: saves frame FRAME of a run as NAME.png
shot() {
  local name=$1 frame=$2 scene=$3 script=$4
  shift 4
  [ "$only" = "  " ] || [[ "$only" == *" $name "* ]] || return 0
  mkdir -p "$work/$name"
  printf '%b' "$script" > "$work/$name.txt"
  "$courier" --headless --scene "$scene" --frames $((frame + 1)) --frame-every "$frame" \
    --store "$work/$name.db" --render "$work/$name" --input "$work/$name.txt" "$@" >/dev/null
  python3 "$here/halve_png.py" "$work/$name/frame-$(printf %06d "$frame").png" "$out/$name.png"
}

drive=(--autoplay --seed 1)
shot start 40 1 ''
shot close-call 380 1 '' "${drive[@]}"
shot delivery 545 1 '' "${drive[@]}"
shot cash-in 800 1 '' "${drive[@]}"
shot finale 1920 1 '' "${drive[@]}"
shot complete-panel 2200 1 '' "${drive[@]}"
shot crash 350 1 '0 down\n'
shot failed-panel 460 1 '0 down\n'
shot pause-panel 40 1 '0.5 key Escape\n'
shot shop 30 Shop '0.2 click Canvas/Menu/Weapons\n'
shot not-enough-coins 40 Shop '0.2 click Canvas/Menu/Weapons\n0.4 click Canvas/ShopPanel/GunPage/Tiles/Gun5\n'
shot skins 30 Skins ''
