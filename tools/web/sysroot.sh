#!/usr/bin/env bash
# tools/web/sysroot.sh: builds the game's libraries for WebAssembly from Debian source packages
# (SDL2 with its emscripten backend, FreeType, SDL2_ttf, SDL2_mixer without codecs, the Bullet 2
# libraries, SQLite, the stb writer) into a sysroot with include/, static lib/ and lib/pkgconfig,
# plus the header-only libraries, and prints the sysroot's path. The sysroot is cached in the
# user's cache folder under a key made of this script and the source versions, so clean
# checkouts reuse it. The sources come through a private apt configuration; /etc/apt is unchanged.
set -euo pipefail
script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
cache=${XDG_CACHE_HOME:-$HOME/.cache}/courier
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
SOURCES=(libsdl2 freetype libsdl2-ttf libsdl2-mixer bullet sqlite3)
# The machine's own Debian mirror, read from its apt sources (deb822 or one-line form).
mirror() {
  sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null |
    head -n1 | grep . ||
    awk '$1 == "deb" && $2 !~ /^\[/ { print $2; exit }' /etc/apt/sources.list 2>/dev/null |
    grep . || echo http://deb.debian.org/debian
}
MIRROR=${COURIER_DEBIAN_MIRROR:-$(mirror)}

apt_dir=$cache/apt
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=$(id -un)")

apt_update() {
  mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $MIRROR bookworm main" \
    >"$apt_dir/sources.list"
  apt-get "${apt_opts[@]}" -q update >&2
}

source_versions() {
  local p
  for p in "${SOURCES[@]}"; do
    apt-cache "${apt_opts[@]}" showsrc "$p" | awk -v p="$p" '$1 == "Package:" { ok = ($2 == p) }
      ok && $1 == "Version:" { print p, $2; exit }'
  done
}

# One build at a time per cache: a second caller waits, then finds the finished sysroot.
mkdir -p "$cache"
exec 9>"$cache/web-sysroot.lock"
flock 9

[ -n "$(ls "$apt_dir/lists" 2>/dev/null | grep Sources || true)" ] || apt_update
versions=$(source_versions)
[ "$(wc -l <<<"$versions")" -eq ${#SOURCES[@]} ] || { apt_update; versions=$(source_versions); }
# The compiler and the copied header-only packages belong to the key as much as the sources.
tools=$(emcc --version | head -n1; dpkg-query -W nlohmann-json3-dev libglm-dev \
  libstb-dev 2>/dev/null || true)
key=$( (cat "$script"; echo "$versions"; echo "$tools") | sha256sum | cut -c1-16)
root=$cache/web-sysroot-$key
if [ -f "$root/.complete" ]; then
  echo "$root"
  exit 0
fi

work=$(mktemp -d "$cache/web-sysroot-work.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "web sysroot: fetching ${SOURCES[*]}" >&2
apt-get "${apt_opts[@]}" -q source "${SOURCES[@]}" >src.log 2>&1 || {
  apt_update && apt-get "${apt_opts[@]}" -q source "${SOURCES[@]}" >src.log 2>&1
} || { cat src.log >&2; exit 1; }
sdl=$(echo "$work"/libsdl2-2*/)
ft=$(echo "$work"/freetype-2*/)
ttf=$(echo "$work"/libsdl2-ttf-2*/)
mix=$(echo "$work"/libsdl2-mixer-2*/)
bt=$(echo "$work"/bullet-*/src/)
sq=$(echo "$work"/sqlite3-3*/)
out=$work/out
mkdir -p "$out/include/SDL2" "$out/lib/pkgconfig" obj

# FreeType: TrueType fonts only, no zlib, bzip2, png, harfbuzz or brotli.
sed -i 's|^#define FT_CONFIG_OPTION_USE_ZLIB|/* no zlib */|' \
  "$ft/include/freetype/config/ftoption.h"
cat >"$ft/include/freetype/config/ftmodule.h" <<'EOF'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
EOF
cat >stb.c <<'EOF'
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
EOF

# One ninja graph builds every library at once; the SQLite amalgamation is made natively.
{
  echo "cflags = -O2 -w"
  echo "rule cc"
  echo "  command = emcc \$cflags \$flags -MD -MF \$out.d -c \$in -o \$out"
  echo "  depfile = \$out.d"
  echo "rule cxx"
  echo "  command = em++ \$cflags \$flags -MD -MF \$out.d -c \$in -o \$out"
  echo "  depfile = \$out.d"
  echo "rule ar"
  echo "  command = rm -f \$out && emar rcs \$out \$in"
  # SQLite's fixed makefile instead of its configure script, which alone takes longer than this.
  echo "rule amalgamation"
  echo "  command = mkdir -p amalgamation && cd amalgamation && make -f ${sq}Makefile.linux-gcc" \
    "TOP=$sq 'BCC=cc -O0' 'TCC=cc -O0' -j4 sqlite3.c >native.log 2>&1" \
    "&& cp sqlite3.c sqlite3.h $work/"
  echo "build $work/sqlite3.c $work/sqlite3.h: amalgamation"
} >build.ninja

# library NAME RULE FLAGS FILE...: a static library from sources.
library() {
  local name=$1 rule=$2 flags=$3 objs=() f o
  shift 3
  for f in "$@"; do
    o=obj/$name/${f//\//_}.o
    echo "build $o: $rule $f"
    echo "  flags = $flags"
    objs+=("$o")
  done
  echo "build $out/lib/lib$name.a: ar ${objs[*]}"
}

sdl_dirs=(. atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file
  filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten joystick/virtual libm
  loadso/dlopen locale locale/emscripten misc misc/emscripten power power/emscripten render
  render/opengles2 render/software sensor sensor/dummy stdlib thread thread/generic timer
  timer/unix video video/emscripten video/yuv2rgb)
sdl_src=()
for d in "${sdl_dirs[@]}"; do sdl_src+=("$sdl"src/"$d"/*.c); done
ft_src=()
for f in base/ftsystem base/ftinit base/ftdebug base/ftbase base/ftbbox base/ftbitmap base/ftglyph \
  base/ftstroke base/ftsynth base/ftmm base/ftfstype base/ftgasp autofit/autofit truetype/truetype \
  sfnt/sfnt psnames/psnames smooth/smooth raster/raster; do
  ft_src+=("$ft/src/$f.c")
done
mix_src=("$mix"src/*.c "$mix"src/codecs/*.c)
bt_src() { find "$bt$1" -name '*.cpp' | sort; }
# Ninja 1.11 starts ready jobs in the order of this file: the longest one, SQLite, comes first.
{
  # -Os: a third smaller and twice as quick to compile; the game's store writes a few keys,
  # without SQL's JSON functions or what SQLite keeps for older callers and shared caches.
  library sqlite3 cc "-Os -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_JSON \
    -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_SHARED_CACHE \
    -DSQLITE_OMIT_DECLTYPE -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -DSQLITE_MAX_EXPR_DEPTH=0 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS" "$work/sqlite3.c"
  library SDL2 cc "-I${sdl}include" "${sdl_src[@]}"
  library freetype cc "-DFT2_BUILD_LIBRARY -I${ft}include" "${ft_src[@]}"
  library SDL2_ttf cc "-I${sdl}include -I${ft}include" "${ttf}SDL_ttf.c"
  library SDL2_mixer cc "-I${sdl}include -I${mix}include -I${mix}src -I${mix}src/codecs" \
    "${mix_src[@]}"
  library LinearMath cxx "-I$bt" $(bt_src LinearMath)
  library BulletCollision cxx "-I$bt" $(bt_src BulletCollision)
  library BulletDynamics cxx "-I$bt" $(bt_src BulletDynamics)
  library stb cc "-I/usr/include/stb" "$work/stb.c"
} >>build.ninja
echo "web sysroot: building the libraries" >&2
ninja -j"$(nproc)" >build.log 2>&1 || { tail -n 60 build.log >&2; exit 1; }

cp "$sdl"include/*.h "$out/include/SDL2/"
cp "$ttf"SDL_ttf.h "$mix"include/SDL_mixer.h "$out/include/SDL2/"
mkdir -p "$out/include/freetype2" "$out/include/bullet"
cp -r "$ft"include/* "$out/include/freetype2/"
(cd "$bt" && find BulletCollision BulletDynamics LinearMath -name '*.h' -exec cp --parents {} \
  "$out/include/bullet/" \; && cp btBulletCollisionCommon.h btBulletDynamicsCommon.h \
  "$out/include/bullet/")
cp "$work/sqlite3.h" "$out/include/"
cp -r /usr/include/nlohmann /usr/include/glm /usr/include/stb "$out/include/"

# pc NAME VERSION CFLAGS LIBS [REQUIRES]
pc() {
  printf '%s\n' 'prefix=${pcfiledir}/../..' 'includedir=${prefix}/include' \
    'libdir=${prefix}/lib' '' \
    "Name: $1" "Description: $1 for WebAssembly" "Version: $2" "Requires: ${5:-}" \
    "Cflags: $3" "Libs: -L\${libdir} $4" >"$out/lib/pkgconfig/$1.pc"
}
ver() { awk -v p="$1" '$1 == p { sub(/[+~-].*/, "", $2); print $2 }' <<<"$versions"; }
pc sdl2 "$(ver libsdl2)" '-I${includedir} -I${includedir}/SDL2' -lSDL2
pc freetype2 "$(ver freetype)" '-I${includedir}/freetype2' -lfreetype
pc SDL2_ttf "$(ver libsdl2-ttf)" '-I${includedir}/SDL2' -lSDL2_ttf 'sdl2 freetype2'
# By path: the web linker takes -lSDL2_mixer for its own downloadable port.
pc SDL2_mixer "$(ver libsdl2-mixer)" '-I${includedir}/SDL2' '${libdir}/libSDL2_mixer.a' sdl2
pc bullet "$(ver bullet)" '-I${includedir}/bullet' '-lBulletDynamics -lBulletCollision -lLinearMath'
pc sqlite3 "$(ver sqlite3)" '-I${includedir}' -lsqlite3
pc stb 0.0 '-I${includedir}/stb' -lstb
echo "$versions" >"$out/versions"

# Every library links into one program, so a missing source file shows here, not in the game.
cat >check.cpp <<'EOF'
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>
#include <btBulletDynamicsCommon.h>
#include <sqlite3.h>
#include <stb_image_write.h>
int main() {
  SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
  SDL_Window* w = SDL_CreateWindow("", 0, 0, 9, 16, SDL_WINDOW_OPENGL);
  SDL_GL_CreateContext(w);
  TTF_Init();
  TTF_Font* f = TTF_OpenFont("f.ttf", 12);
  TTF_RenderUTF8_Blended(f, "x", SDL_Color{});
  Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024);
  Mix_PlayChannel(-1, Mix_QuickLoad_RAW(nullptr, 0), 0);
  btDefaultCollisionConfiguration c;
  btCollisionDispatcher d(&c);
  btDbvtBroadphase b;
  btSequentialImpulseConstraintSolver s;
  btDiscreteDynamicsWorld world(&d, &b, &s, &c);
  world.stepSimulation(1.0f / 60.0f);
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  unsigned char px[4] = {};
  stbi_write_png_to_func([](void*, void*, int) {}, nullptr, 1, 1, 4, px, 4);
  SDL_Quit();
}
EOF
export PKG_CONFIG_LIBDIR=$out/lib/pkgconfig PKG_CONFIG_PATH=
em++ -std=c++20 -O1 check.cpp -o check.js -sUSE_WEBGL2=1 -sFULL_ES3=1 \
  $(pkg-config --cflags --libs sdl2 SDL2_ttf SDL2_mixer bullet sqlite3 stb) >check.log 2>&1 ||
  { cat check.log >&2; exit 1; }
touch "$out/.complete"
rm -rf "$root"
mv -T "$out" "$root"
echo "$root"
