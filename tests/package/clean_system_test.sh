#!/usr/bin/env bash
# Installs the .deb with apt-get into a fresh minimal Debian bookworm (debootstrap minbase, its
# own packages only), then plays as a player would there: a level headless, and the window that
# the menu entry's Exec line opens, on an Xvfb display of this machine, so that the new system
# holds nothing but what the package brought in. Needs root (sudo -n when not), Xvfb and the
# Debian archive. The base system and apt's downloads are cached in ~/.cache/courier/, outside the tree.
#   bash clean_system_test.sh COURIER_DEB
set -euo pipefail
deb=$(realpath "$1")
cache=${XDG_CACHE_HOME:-$HOME/.cache}/courier/package-test
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[ -f "$deb" ] || fail "no package at $1"
if [ "$(id -u)" -ne 0 ]; then
  sudo -n true 2>/dev/null || fail "needs root, or a sudo that asks no password"
  exec sudo -n env "XDG_CACHE_HOME=${XDG_CACHE_HOME:-$HOME/.cache}" bash "$0" "$deb"
fi

# The mirror this machine's apt uses (the archive itself when it names none).
mirror() {
  local uri
  uri=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null |
    grep -v security | head -n1)
  [ -n "$uri" ] || uri=$(sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\(http[^ ]*\) bookworm .*/\2/p' \
    /etc/apt/sources.list 2>/dev/null | head -n1)
  echo "${uri:-http://deb.debian.org/debian}"
}

# The minimal system, made once and kept as a tarball; each run unpacks a fresh copy.
base_system() {
  local tarball=$cache/bookworm-minbase.tar
  if [ ! -f "$tarball" ]; then
    mkdir -p "$cache"
    local made=$cache/made.$$
    debootstrap --variant=minbase bookworm "$made" "$(mirror)" >&2 || fail "debootstrap failed"
    tar -C "$made" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
    rm -rf "$made"
  fi
  echo "$tarball"
}

root=$(mktemp -d /tmp/courier-clean-XXXXXX)
xvfb=""
trap '[ -z "$xvfb" ] || kill "$xvfb"; rm -rf --one-file-system "$root"' EXIT
# The display, served from outside: Xvfb in the new system would bring GL in with it.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$root.display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$root.display" ] && break; sleep 0.1; done
display=$(cat "$root.display")
rm -f "$root.display"
[ -n "$display" ] || fail "Xvfb did not start"
tar -C "$root" -xf "$(base_system)"
printf 'deb %s bookworm main\ndeb %s bookworm-updates main\n' "$(mirror)" "$(mirror)" \
  >"$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
mkdir -p "$cache/archives/partial" "$root/tmp/.X11-unix"
# A private mount namespace: the mounts go when the test does, whatever way it ends.
unshare --mount --propagation private bash -euo pipefail -c '
  root=$1 deb=$2 cache=$3 display=$4
  mount --rbind /dev "$root/dev"
  mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
  mount -t proc proc "$root/proc"
  mount --bind "$cache/archives" "$root/var/cache/apt/archives"
  in_root() { chroot "$root" env -i DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"; }
  as_player() { chroot "$root" runuser -l player -c "$1"; }
  fail() { echo "FAIL: $*" >&2; exit 1; }
  in_root apt-get update -q >/dev/null || fail "apt-get update failed in the new system"
  in_root apt-get install -y -q "/tmp/$deb" >"$root/tmp/install.log" 2>&1 ||
    fail "apt-get cannot install $deb: $(tail -n 20 "$root/tmp/install.log")"
  in_root useradd -m player

  # Headless: a level from start to end, with only what the package brought in.
  as_player "courier --headless --autoplay --scene 1" >"$root/tmp/out" 2>&1 ||
    fail "the installed game does not play level 1: $(cat "$root/tmp/out")"
  grep -q "complete at" "$root/tmp/out" || fail "level 1 did not complete: $(cat "$root/tmp/out")"
  [ -f "$root/home/player/.local/share/courier/store.db" ] || fail "no store in the home"

  # The window, started as the menu entry starts it. A failed start waits in its message box
  # for a player, so a run that does not end on its own is stopped.
  exec_line=$(sed -n "s/^Exec=//p" "$root/usr/share/applications/courier.desktop")
  [ -n "$exec_line" ] || fail "the menu entry has no Exec line"
  as_player "DISPLAY=:$display SDL_AUDIODRIVER=dummy timeout -k 5 60 $exec_line --quit-after 3" \
    >"$root/tmp/out" 2>&1 || fail "the menu entry does not open the window: $(cat "$root/tmp/out")"
  ! grep -q "video:\|no display" "$root/tmp/out" || fail "$(cat "$root/tmp/out")"
  echo "the package installs and plays on a fresh Debian bookworm"
 ' clean-system "$root" "$(basename "$deb")" "$cache" "$display"
