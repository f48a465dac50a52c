#!/usr/bin/env bash
# tools/web/reproducible.sh: builds the site from two clones of HEAD in folders of different
# names and lengths and fails unless every file of the two sites is byte for byte the same (no
# build folder, time or random id in the output). Needs what ./run web made: the sysroot in the
# cache and build/bin/courier to check the content.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
sysroot=$("$root/tools/web/sysroot.sh")
checker=$root/build/bin/courier
[ -x "$checker" ] || { echo "$checker: missing; run ./run web first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build() {
  local src=$1
  git clone -q "$root" "$src"
  mkdir -p "$src/build-web"
  ln -sfn "$sysroot" "$src/build-web/sysroot"
  (cd "$src" && PKG_CONFIG_LIBDIR=$src/build-web/sysroot/lib/pkgconfig PKG_CONFIG_PATH= \
    emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCOURIER_WEB_SYSROOT="$src/build-web/sysroot" -DCOURIER_WEB_CHECKER="$checker" >/dev/null &&
    cmake --build build-web -j"$(nproc)" --target courier_site >/dev/null)
}
build "$work/a" &
first=$!
build "$work/second-clone-in-a-longer-folder"
wait "$first"
if diff -r "$work/a/build-web/site" "$work/second-clone-in-a-longer-folder/build-web/site" >&2; then
  echo "the two clones built the same site: $(ls "$work/a/build-web/site" | wc -l) files" >&2
else
  echo "the sites of two clones differ (above)" >&2
  exit 1
fi
