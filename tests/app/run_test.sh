#!/usr/bin/env bash
# shellcheck disable=SC2016 # the stand-ins' bodies expand their own variables
# Runs ./run (a copy, beside stand-ins for cmake, ctest, dpkg-query, apt-get, sudo, id and the
# game that only log how they were called) through a table of cases: what it builds, what
# reaches the game, and what it installs or only lists.
#   bash run_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

mkdir -p "$tmp/stubs" "$tmp/build/bin" "$tmp/build-clang"
cp "$source_dir/run" "$tmp/run"
stub() {  # stub FILE [BODY]: a program that logs its name and arguments, then runs BODY
  printf '#!/bin/bash\necho "%s${*:+ $*}" >>"$STUB_LOG"\n%s\n' "$(basename "$1")" "${2:-}" >"$1"
  chmod +x "$1"
}
for tool in cmake ctest apt-get; do stub "$tmp/stubs/$tool"; done
# A sudo that needs a password (STUB_SUDO=password) refuses, as `sudo -n` does.
stub "$tmp/stubs/sudo" '[ "${STUB_SUDO:-}" = password ] && { echo "sudo: a password is required" >&2; exit 1; }; shift; "$@"'  # drops -n
stub "$tmp/stubs/id" 'echo "$STUB_UID"'
# STUB_INSTALLED: yes (everything), no, or the names of the packages that are installed.
stub "$tmp/stubs/dpkg-query" 'if [ "$STUB_INSTALLED" = yes ] || [[ " $STUB_INSTALLED " == *" ${*: -1} "* ]]; then echo "install ok installed"; fi'
stub "$tmp/build/bin/courier"

# name | stand-ins left out | packages installed | environment | arguments | lines the log
# must hold (;-separated patterns) | text stderr must hold | a line the log must not hold
cases=(
  "play with a display||yes|DISPLAY=:9|--autoplay --scene 2|cmake -S . -B build * -DCOURIER_TESTS=OFF;cmake --build build -j* --target courier;courier --autoplay --scene 2||apt-get*"
  "help goes to the game||yes|DISPLAY=:9|--help|courier --help||ctest*"
  "the play word is optional||yes|WAYLAND_DISPLAY=w|play --seed 3|courier --seed 3||cmake --build build -j*[0-9]"
  "no display: headless autoplay||yes||--scene 1|courier --headless --autoplay --scene 1|no display found|"
  "no display: --version as it stands||yes||--version|courier --version||courier --headless*"
  "no display: check as it stands||yes||check content|courier check content||courier --headless*"
  "no display: an asked-for headless run as it stands||yes||--headless --frames 3|courier --headless --frames 3||courier --headless --autoplay*"
  "test builds everything||yes|DISPLAY=:9|test -R store|cmake -S . -B build * -DCOURIER_TESTS=ON;cmake --build build -j*[0-9];ctest --output-on-failure -j* -R store||courier*"
  "test clang builds apart with clang||yes|DISPLAY=:9|test clang -R store|cmake -S . -B build-clang * -DCOURIER_TESTS=ON -DCMAKE_CXX_COMPILER=clang++;cmake --build build-clang -j*[0-9];ctest --output-on-failure -j* -R store||cmake -S . -B build *"
  "to play only what playing needs||no|DISPLAY=:9||apt-get install -y -q --no-install-recommends --no-remove cmake * libsdl2-dev * fonts-dejavu-core libgles-dev libegl-dev libgl1-mesa-dri;courier|installing: cmake|apt-get install * libgtest-dev*"
  "to test the tools as well||no|DISPLAY=:9|test|apt-get install -y -q --no-install-recommends --no-remove cmake * libgl1-mesa-dri libgtest-dev * dpkg-dev file desktop-file-utils appstream lintian librsvg2-bin xfonts-base;ctest *||apt-get install * debootstrap*"
  "JACK 2 is kept||libjack-jackd2-0|DISPLAY=:9||apt-get install * libgl1-mesa-dri libjack-jackd2-dev||"
  "not root: through sudo||no|DISPLAY=:9 STUB_UID=1000||sudo -n true;sudo -n apt-get install -y -q --no-install-recommends --no-remove cmake *;courier||"
  "sudo needs a password: stops and says what to do||no|DISPLAY=:9 STUB_UID=1000 STUB_SUDO=password||sudo -n true|sudo apt-get install --no-remove cmake ninja-build g++*COURIER_NO_INSTALL=1|apt-get*"
  "not root, no sudo: only listed|sudo|no|DISPLAY=:9 STUB_UID=1000||courier|not root and no sudo: not installing the missing packages: cmake|apt-get*"
  "COURIER_NO_INSTALL=1: only listed||no|DISPLAY=:9 COURIER_NO_INSTALL=1||courier|COURIER_NO_INSTALL=1: not installing the missing packages: cmake ninja-build g++|apt-get*"
  "no apt-get: only listed|apt-get|no|DISPLAY=:9||courier|no apt-get: not installing the missing packages: cmake|"
  "no dpkg: the whole list|dpkg-query|no|DISPLAY=:9||courier|the build needs (as Debian names them): cmake ninja-build * libfontconfig-dev * libgl1-mesa-dri|apt-get*"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name left_out installed environment arguments expected said absent <<<"$entry"
  slug=${name//[^a-zA-Z0-9]/_}
  log=$tmp/$slug.log bin=$tmp/$slug.bin
  mkdir "$bin"
  : >"$log"
  for tool in "$tmp"/stubs/*; do
    [[ " $left_out " == *" $(basename "$tool") "* ]] || ln -s "$tool" "$bin/"
  done
  for tool in dirname grep nproc true; do ln -s "$(command -v "$tool")" "$bin/"; done
  # shellcheck disable=SC2086 # the environment and arguments are word lists
  env -i PATH="$bin" STUB_LOG="$log" STUB_INSTALLED="$installed" STUB_UID=0 $environment \
    /bin/bash "$tmp/run" $arguments 2>"$log.err" >/dev/null || true
  problem=""
  IFS=';' read -ra lines <<<"$expected"
  for line in "${lines[@]}"; do
    found=no
    while IFS= read -r logged; do
      # shellcheck disable=SC2053 # the expected line is a pattern
      [[ $logged == $line ]] && found=yes
    done <"$log"
    [ $found = yes ] || problem+=" no '$line' was run;"
  done
  # shellcheck disable=SC2053
  [ -z "$said" ] || [[ $(cat "$log.err") == *$said* ]] || problem+=" stderr lacks '$said';"
  if [ -n "$absent" ]; then
    while IFS= read -r logged; do
      # shellcheck disable=SC2053
      [[ $logged == $absent ]] && problem+=" '$logged' was run;"
    done <"$log"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $name:$problem" >&2
    sed 's/^/  ran: /' "$log" >&2
    sed 's/^/  said: /' "$log.err" >&2
    failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ]
