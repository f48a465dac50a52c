#!/usr/bin/env bash
# Installs the build into a temporary prefix, or packages it, and checks what a player gets:
#   bash install_test.sh install BUILD_DIR VERSION
#   bash install_test.sh deb BUILD_DIR VERSION lintian|no-lintian
set -euo pipefail
mode=$1 build=$2 version=$3 lint=${4:-lintian}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# What every install holds, under its prefix.
installed_files=(games/courier share/games/courier/content/game.json
  share/games/courier/content/scenes.json share/applications/courier.desktop
  share/icons/hicolor/scalable/apps/courier.svg share/icons/hicolor/48x48/apps/courier.png
  share/icons/hicolor/64x64/apps/courier.png share/icons/hicolor/128x128/apps/courier.png
  share/icons/hicolor/256x256/apps/courier.png share/man/man6/courier.6.gz
  share/metainfo/invalid.courier.Courier.metainfo.xml share/doc/courier/copyright
  share/doc/courier/changelog.gz)

# The manual page's options are the program's --help, word for word.
check_manual_page() {  # check_manual_page PAGE.gz PROGRAM
  local page help
  page=$(zcat "$1" | sed -n '/^\.nf$/,/^\.fi$/p' | sed '1d;$d' |
    sed -e 's/\\-/-/g' -e 's/^\\&//' -e 's/\\e/\\/g')
  help=$("$2" --help)
  [ "$page" = "$help" ] || fail "the manual page's options differ from --help:
$(diff <(echo "$page") <(echo "$help"))"
}

if [ "$mode" = deb ]; then
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >/dev/null
  deb=("$tmp"/courier_"$version"_*.deb)
  [ -f "${deb[0]}" ] || fail "no courier_${version}_*.deb made"
  depends=$(dpkg-deb -f "${deb[0]}" Depends)
  # GL and Mesa's drivers for the window, the font for the text, and what the program links.
  for lib in libgl1, libegl1, libgles2, libgl1-mesa-dri, fonts-dejavu-core, libsdl2-2.0-0 \
    libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libbullet libsqlite3-0 libfontconfig1 libepoxy0; do
    [[ "$depends, " == *"$lib"* ]] || fail "the package does not depend on $lib: $depends"
  done
  [ -n "$(dpkg-deb -f "${deb[0]}" Homepage)" ] || fail "the package names no Homepage"
  listing=$(dpkg-deb -c "${deb[0]}")
  for f in "${installed_files[@]}"; do
    [[ $listing == *" ./usr/$f"* ]] || fail "the package lacks /usr/$f"
  done
  [[ $listing != *.ttf* ]] || fail "the package carries a font file instead of depending on it"
  dpkg-deb -x "${deb[0]}" "$tmp/root"
  check_manual_page "$tmp/root/usr/share/man/man6/courier.6.gz" "$build/bin/courier"
  appstreamcli validate --no-net --pedantic \
    "$tmp/root/usr/share/metainfo/invalid.courier.Courier.metainfo.xml" >"$tmp/as" 2>&1 ||
    fail "appstreamcli rejects the metadata: $(cat "$tmp/as")"
  [ "$lint" = lintian ] || exit 0
  # Every tag lintian knows, down to the pedantic ones.
  lintian --pedantic --display-info --display-experimental \
    --fail-on error,warning,info,pedantic "${deb[0]}" >"$tmp/lintian" 2>&1 ||
    fail "lintian: $(grep -v 'not recommended' "$tmp/lintian")"
  exit 0
fi

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in "${installed_files[@]}"; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
check_manual_page "$prefix/share/man/man6/courier.6.gz" "$prefix/games/courier"
desktop-file-validate "$prefix/share/applications/courier.desktop" ||
  fail "desktop-file-validate rejects courier.desktop"
[ "$("$prefix/games/courier" --version)" = "courier $version" ] || fail "--version is not 'courier $version'"

# The installed game plays from anywhere, with its own content.
export XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
cd "$tmp"
"$prefix/games/courier" --headless --log --autoplay --scene 1 >"$tmp/out" 2>"$tmp/err" ||
  fail "the installed game does not play level 1: $(cat "$tmp/err")"
grep -qx "Level Success" "$tmp/out" || fail "autoplay did not finish level 1"
[ -f "$tmp/data/courier/store.db" ] || fail "the store is not in \$XDG_DATA_HOME/courier"

# Which font it draws with: the content's own, the system's, else none (said once, and it plays
# on). An empty fontconfig setup stands for a system without fonts.
content=$prefix/share/games/courier/content
printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$tmp/no-fonts.conf"
cp "$content/game.json" "$tmp/game.json"
mkdir -p "$content/fonts"
cp "$(fc-match -f '%{file}' 'DejaVu Sans')" "$content/fonts/Own.ttf"
render() {  # render FONTCONFIG_FILE-or-empty EXPECTED-COUNT-OF-"no font"-LINES WHAT
  rm -rf "$tmp/frames"
  env ${1:+FONTCONFIG_FILE=$1} "$prefix/games/courier" --headless --scene 1 --frames 2 \
    --render "$tmp/frames" --frame-every 1 >/dev/null 2>"$tmp/err" || fail "$3: $(cat "$tmp/err")"
  [ -f "$tmp/frames/frame-000002.png" ] || fail "$3: no frames drawn"
  [ "$(grep -c "text: no font found" "$tmp/err")" = "$2" ] || fail "$3: $(cat "$tmp/err")"
  ! grep -q "cannot open the font" "$tmp/err" || fail "$3: $(cat "$tmp/err")"
}
printf '{"productName": "Courier", "font": "fonts/Own.ttf"}\n' >"$content/game.json"
render "$tmp/no-fonts.conf" 0 "the content's font"
cp "$tmp/game.json" "$content/game.json"
render "" 0 "the system's font"
render "$tmp/no-fonts.conf" 1 "no font"

# A broken installed scene list stops it, naming the installed file: it never falls back to
# the source tree's content.
printf '{' >"$content/scenes.json"
if "$prefix/games/courier" --headless --frames 1 2>"$tmp/err"; then
  fail "played with a broken installed scene list"
fi
grep -q "share/games/courier/content/scenes.json" "$tmp/err" || fail "$(cat "$tmp/err")"
