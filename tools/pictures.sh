#!/usr/bin/env bash
# Makes the pictures of the docs, each one frame of a headless run drawn offscreen at 540x960 (the
# built-in driver, or a short input script), on a fresh store: docs/pictures/ for how-it-plays.md,
# halved to 270x480, and docs/images/ for the level guide, full size.
# Usage: tools/pictures.sh [COURIER [OUTDIR [NAME...]]]   (python3 halves the frames)
#   COURIER defaults to build/bin/courier; OUTDIR, when given, takes every picture instead of the
#   docs folders; NAMEs pick some pictures only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
courier=$(realpath "${1:-$root/build/bin/courier}")
outdir=${2:+$(realpath "$2")}
shift $(($# < 2 ? $# : 2))
only=" $* "
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME FOLDER FRAME SCENE SCRIPT [flags...]: frame FRAME of a run as FOLDER/NAME.png, halved
# for the pictures folder
shot() {
  local name=$1 folder=$2 frame=$3 scene=$4 script=$5
  shift 5
  [ "$only" = "  " ] || [[ "$only" == *" $name "* ]] || return 0
  mkdir -p "$work/$name"
  printf '%b' "$script" > "$work/$name.txt"
  "$courier" --headless --scene "$scene" --frames $((frame + 1)) --frame-every "$frame" \
    --store "$work/$name.db" --render "$work/$name" --input "$work/$name.txt" "$@" \
    >/dev/null 2>"$work/$name.log" || { cat "$work/$name.log" >&2; return 1; }
  local made="$work/$name/frame-$(printf %06d "$frame").png" out="${outdir:-$root/docs/$folder}/$name.png"
  if [ "$folder" = pictures ]; then
    python3 "$root/tools/halve_png.py" "$made" "$out"
  else
    cp "$made" "$out"
  fi
}

drive=(--autoplay --seed 1)
shot start pictures 40 1 ''
shot close-call pictures 380 1 '' "${drive[@]}"
shot delivery pictures 545 1 '' "${drive[@]}"
shot cash-in pictures 800 1 '' "${drive[@]}"
shot finale pictures 1920 1 '' "${drive[@]}"
shot complete-panel pictures 2200 1 '' "${drive[@]}"
shot crash pictures 350 1 '0 down\n'
shot failed-panel pictures 460 1 '0 down\n'
shot pause-panel pictures 40 1 '0.5 key Escape\n'
shot shop pictures 30 Shop '0.2 click Canvas/Menu/Weapons\n'
shot not-enough-coins pictures 40 Shop '0.2 click Canvas/Menu/Weapons\n0.4 click Canvas/ShopPanel/GunPage/Tiles/Gun5\n'
shot skins pictures 30 Skins ''
shot level3 images 300 3 '' --autoplay
shot level7 images 300 7 '' --autoplay
