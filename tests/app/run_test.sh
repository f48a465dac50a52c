# Runs ./run (a copy, beside stand-ins for cmake, ctest, dpkg-query, apt-get, sudo and the game
# that only log how they were called) through a table of cases: what it builds, what reaches
# the game, and what it installs or lists.
#   bash run_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

mkdir -p "$tmp/with-dpkg" "$tmp/without-dpkg" "$tmp/build/bin"
cp "$source_dir/run" "$tmp/run"
stub() {  # stub FILE: a program that logs its name and arguments
  printf '#!/bin/bash\necho "%s${*:+ $*}" >>"$STUB_LOG"\n' "$(basename "$1")" >"$1"
  chmod +x "$1"
}
for tool in cmake ctest apt-get; do
  stub "$tmp/with-dpkg/$tool"
  stub "$tmp/without-dpkg/$tool"
done
stub "$tmp/build/bin/courier"
printf '#!/bin/bash\n"$@"\n' >"$tmp/with-dpkg/sudo"
printf '#!/bin/bash\n[ "$STUB_INSTALLED" = yes ] && echo "install ok installed"\nexit 0\n' \
  >"$tmp/with-dpkg/dpkg-query"
chmod +x "$tmp/with-dpkg/sudo" "$tmp/with-dpkg/dpkg-query"
for tool in dirname grep id nproc; do
  ln -s "$(command -v "$tool")" "$tmp/with-dpkg/$tool"
  ln -s "$(command -v "$tool")" "$tmp/without-dpkg/$tool"
done

# name | tools | installed | environment | arguments | lines the log must hold (;-separated)
# | text stderr must hold | text the log must not hold
cases=(
  "play with a display|with-dpkg|yes|DISPLAY=:9|--autoplay --scene 2|cmake --build build -j* --target courier;courier --autoplay --scene 2||apt-get"
  "help goes to the game|with-dpkg|yes|DISPLAY=:9|--help|courier --help||ctest"
  "the play word is optional|with-dpkg|yes|WAYLAND_DISPLAY=w|play --seed 3|courier --seed 3||courier play"
  "no display: headless autoplay|with-dpkg|yes||--scene 1|courier --headless --autoplay --scene 1|no display found|"
  "test builds everything|with-dpkg|yes|DISPLAY=:9|test -R store|cmake --build build -j*;ctest --output-on-failure -j* -R store||courier"
  "missing packages are installed|with-dpkg|no|DISPLAY=:9||apt-get install -y -q --no-install-recommends cmake * libsdl2-dev * dpkg-dev desktop-file-utils clang-format;courier|installing: cmake|"
  "COURIER_NO_INSTALL=1 only lists them|with-dpkg|no|DISPLAY=:9 COURIER_NO_INSTALL=1||courier|not installing the missing packages: cmake ninja-build g++|apt-get"
  "no dpkg: the whole list|without-dpkg|no|DISPLAY=:9||courier|the build needs (as Debian names them): cmake ninja-build * libfontconfig-dev * desktop-file-utils clang-format|apt-get"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name tools installed environment arguments expected said absent <<<"$entry"
  log=$tmp/log-${name//[^a-zA-Z0-9]/_}
  : >"$log"
  # shellcheck disable=SC2086 # the environment and arguments are word lists
  env -i PATH="$tmp/$tools" STUB_LOG="$log" STUB_INSTALLED="$installed" $environment \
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
  [ -z "$absent" ] || ! grep -q -- "$absent" "$log" || problem+=" '$absent' was run;"
  if [ -n "$problem" ]; then
    echo "FAIL $name:$problem" >&2
    sed 's/^/  ran: /' "$log" >&2
    sed 's/^/  said: /' "$log.err" >&2
    failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ]
