#!/usr/bin/env bash
# Builds the libraries the web build links, for WebAssembly, once, into a cache outside the
# source tree, and prints the cache's prefix as the last line on standard output (everything
# else goes to standard error), so callers can write:
#
#   deps=$(bash scripts/web_deps.sh)      # then: cmake --preset web -DTRE_WEB_DEPS="$deps"
#
# Options: --print-prefix  print where the prefix is (or would be) and build nothing.
#
# Environment:
#   TRE_WEB_CACHE  where prefixes live (default ${XDG_CACHE_HOME:-$HOME/.cache}/tresselle-web)
#   TRE_WEB_JOBS   compile jobs (default: the machine's cores, at most 3)
#
# Each library comes from its Debian source package at a pinned version; the .dsc's sha256 is
# pinned here and dpkg-source then checks every tarball against the .dsc, so nothing unverified
# is compiled. The prefix's name carries the versions and a hash of this script and of the
# compiler, so any change here builds a fresh prefix; a prefix is used only once it holds the
# finished marker, and it is built under another name and renamed when done, so a build that
# was cut short is never mistaken for a finished one. Emscripten's own downloadable ports are
# never asked for: every library is compiled here and linked by its archive's full path.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

# package | version | sha256 of the .dsc
PINS=(
  "libsdl2|2.26.5+dfsg-1|95b9a18130d98164e7856eca8ac1a2eb65d822ac4872ef8862ceed2cb1662136"
  "zlib|1:1.2.13.dfsg-1|3fa1e6b2fc525062aa88207dda52fed8e045373c809d362fe8a2bfbf7cf515a8"
  "libpng1.6|1.6.39-2+deb12u5|7b86211030a34deb6b0a2cd7e1d9db0fe92443fd30cab537fb89b1e7f7c9f188"
  "libsdl2-image|2.6.3+dfsg-1|185eaaba97a90b71f2c951a60c61b7ea400129b0fefe5b9272cabd709ec0c7ed"
  "freetype|2.12.1+dfsg-5+deb12u4|eead829b4bc79107e8e79c4da006110dffe264f9d48b3ba02f76cf7e84b64389"
  "harfbuzz|6.0.0+dfsg-3|a03b89402656feb6e9b1439f69b55f3cfbd7b1c70a71e18819f0396d1a6fd607"
  "libsdl2-ttf|2.20.1+dfsg-2|46a54b380c3a81ddda5a62d31204621411276cafdebd97011b4ad2c0f085e64b"
  "libogg|1.3.5-3|dd0bac7c6961f95290250f82940aba93582edc3924372afc8fd310af5db995a0"
  "libvorbis|1.3.7-1|b25d27beb9162607c95cf58aa2b764d110bd1a1568d3926a96c523320b49171f"
  "libsdl2-mixer|2.6.2+dfsg-2|ef16e515917151751644bc9413383864527bbb58707803deb683e0c91b0aacc0"
  "fmtlib|9.1.0+ds1-2|1c8982464f1281f5b7d42ca24e058d80d71db7c381b278cc22cbdb40c534f0c5"
)
# Header-only libraries are the host's own Debian packages, copied into the prefix (so the web
# build never puts /usr/include, with the host's C library, on its include path).
HEADER_PACKAGES=(libglm-dev nlohmann-json3-dev libcli11-dev)
TOOL_PACKAGES=(emscripten dpkg-dev cmake ninja-build "${HEADER_PACKAGES[@]}")

log() { echo "web_deps: $*" >&2; }
die() { echo "web_deps: $*" >&2; exit 1; }

print_only=0
case "${1:-}" in
  --print-prefix) print_only=1 ;;
  "") ;;
  *) die "unknown option $1 (only --print-prefix)" ;;
esac

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO=(sudo -E); else SUDO=(false); fi
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

install_missing() {
  local missing=() p
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  [ "${SUDO[0]:-}" = false ] && die "need root or sudo to install: ${missing[*]}"
  log "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -qq
  "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

pkg_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo none; }

cache_root="${TRE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tresselle-web}"

# The key: what the prefix is built from. The compiler and header packages are asked for
# their versions only when installed; a missing one is installed first unless only printing.
[ "$print_only" -eq 1 ] || install_missing "${TOOL_PACKAGES[@]}"
key_input="$(cat "$0"; for p in emscripten "${HEADER_PACKAGES[@]}"; do echo "$p $(pkg_version "$p")"; done)"
key_hash="$(printf '%s' "$key_input" | sha256sum | cut -c1-12)"
key="em$(pkg_version emscripten | sed 's/[^0-9.].*//')-sdl2.26.5-$key_hash"
prefix="$cache_root/$key"

if [ "$print_only" -eq 1 ]; then echo "$prefix"; exit 0; fi
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

mkdir -p "$cache_root/sources"
# One builder at a time per key: a second caller waits and then finds the finished prefix.
exec 9>"$cache_root/$key.lock"
flock 9
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

jobs="${TRE_WEB_JOBS:-$(nproc)}"
[ "$jobs" -gt 3 ] && jobs=3

# Debian source packages come from the same mirror as the machine's binary packages: when the
# pinned SDL2 source is not known to apt, a deb-src entry is added beside the existing source.
ensure_deb_src() {
  if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version: 2.26.5+dfsg-1$'; then return 0; fi
  local codename uri keyring
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  uri="" keyring=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    # The stanza that serves the release itself (not its security suite).
    uri="$(awk -v c="$codename" '
      /^$/ { if (s ~ (" " c "( |$)") && u != "") { print u; exit } s=""; u="" }
      /^URIs:/ { u=$2 } /^Suites:/ { s=$0 }
      END { if (s ~ (" " c "( |$)") && u != "") print u }' /etc/apt/sources.list.d/debian.sources)"
    keyring="$(awk '/^Signed-By:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources)"
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri="$(awk -v c="$codename" '$1 == "deb" && $3 == c { print $2; exit }' /etc/apt/sources.list)"
  fi
  [ -n "$uri" ] || die "cannot find the machine's Debian mirror to add a deb-src entry"
  log "adding deb-src $uri $codename"
  [ "${SUDO[0]:-}" = false ] && die "need root or sudo to add a deb-src entry"
  {
    echo "Types: deb-src"
    echo "URIs: $uri"
    echo "Suites: $codename $codename-updates"
    echo "Components: main"
    [ -n "$keyring" ] && echo "Signed-By: $keyring"
  } | "${SUDO[@]}" tee /etc/apt/sources.list.d/tresselle-src.sources >/dev/null
  "${SUDO[@]}" apt-get update -qq
}

# Downloads (once) and unpacks one pinned source package into $work/<package>, applying
# Debian's patches; returns through $src.
fetch_source() {
  local pkg="$1" ver="$2" sum="$3" upver dsc
  upver="${ver#*:}"
  dsc="$cache_root/sources/${pkg}_${upver}.dsc"
  if [ ! -f "$dsc" ]; then
    ensure_deb_src
    log "downloading $pkg $ver"
    (cd "$cache_root/sources" && apt-get source --download-only -qq "$pkg=$ver" >&2 2>/dev/null) ||
      (cd "$cache_root/sources" && apt-get source --download-only -qq "$pkg=$ver" >&2) ||
      die "cannot download $pkg $ver: is it still on the mirror? (update its pin in $0)"
  fi
  echo "$sum  $dsc" | sha256sum -c --quiet - >&2 || die "$dsc does not match its pinned sha256"
  src="$work/$pkg"
  # dpkg-source checks every file against the checksums the (verified) .dsc lists.
  dpkg-source -x "$dsc" "$src" >/dev/null 2>"$work/$pkg.unpack.log" ||
    { cat "$work/$pkg.unpack.log" >&2; die "cannot unpack $pkg"; }
}

# Compiles C or C++ files in parallel and archives the objects as $prefix/lib/lib<name>.a.
compile_archive() {
  local name="$1" compiler="$2"; shift 2
  local flags=() files=() seen=0 a
  for a in "$@"; do
    if [ "$a" = "--" ]; then seen=1; continue; fi
    if [ "$seen" -eq 0 ]; then flags+=("$a"); else files+=("$a"); fi
  done
  local objdir="$work/obj-$name"
  mkdir -p "$objdir"
  printf '%s\n' "${files[@]}" |
    xargs -P "$jobs" -I{} sh -c 'f="$1"; shift; o="$0/$(echo "$f" | tr / _).o"; exec "$@" -c "$f" -o "$o"' \
      "$objdir" {} "$compiler" "${flags[@]}" ||
    die "compiling $name failed"
  rm -f "$prefix_tmp/lib/lib$name.a"
  emar rcs "$prefix_tmp/lib/lib$name.a" "$objdir"/*.o
}

install_missing "${TOOL_PACKAGES[@]}"
# emcc's JavaScript passes need Debian's node modules (acorn), which a Node.js from elsewhere
# does not look for by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
command -v emcc >/dev/null || die "emcc not found after installing emscripten"

started=$(date +%s)
prefix_tmp="$prefix.partial-$$"
work="$cache_root/$key.work-$$"
rm -rf "$prefix_tmp" "$work"
mkdir -p "$prefix_tmp/lib" "$prefix_tmp/include" "$work"
trap 'rm -rf "$work" "$prefix_tmp"' EXIT

# Size and speed both matter on a phone: the libraries are optimised like the game. None uses
# threads (the web build is single-threaded) or SIMD.
# -sUSE_SDL=0: emscripten otherwise puts its own old SDL 1 headers on every include path.
CFLAGS=(-O2 -DNDEBUG -sUSE_SDL=0)
inc="$prefix_tmp/include"

pin() { local p; for p in "${PINS[@]}"; do [ "${p%%|*}" = "$1" ] && { echo "$p" | tr '|' ' '; return; }; done; die "no pin for $1"; }
step() { log "$1 ($(( $(date +%s) - started )) s)"; }

# SDL2: its source ships a fixed configuration for emscripten (SDL_config.h picks it), so the
# generic code and the emscripten, dummy and generic-thread backends compile directly, without
# a configure step (which, run through emcc, takes minutes).
step "SDL2"
read -r p v s <<<"$(pin libsdl2)"; fetch_source "$p" "$v" "$s"
sdl_sources=()
for d in . atomic audio cpuinfo dynapi events file haptic joystick libm locale misc power render \
         render/opengles2 render/software sensor stdlib thread timer video video/yuv2rgb \
         audio/emscripten audio/disk audio/dummy filesystem/emscripten haptic/dummy \
         joystick/emscripten joystick/virtual loadso/dlopen locale/emscripten misc/emscripten \
         power/emscripten sensor/dummy thread/generic timer/unix video/emscripten video/dummy; do
  sdl_sources+=("$src/src/$d"/*.c)
done
compile_archive SDL2 emcc "${CFLAGS[@]}" -I"$src/include" -I"$src/src" -- "${sdl_sources[@]}"
mkdir -p "$inc/SDL2"
cp "$src"/include/*.h "$inc/SDL2/"

step "zlib"
read -r p v s <<<"$(pin zlib)"; fetch_source "$p" "$v" "$s"
compile_archive z emcc "${CFLAGS[@]}" -DZ_HAVE_UNISTD_H -- \
  "$src"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c
cp "$src/zlib.h" "$src/zconf.h" "$inc/"

step "libpng"
read -r p v s <<<"$(pin libpng1.6)"; fetch_source "$p" "$v" "$s"
cp "$src/scripts/pnglibconf.h.prebuilt" "$src/pnglibconf.h"
compile_archive png16 emcc "${CFLAGS[@]}" -I"$inc" -I"$src" -- \
  "$src"/{png,pngerror,pngget,pngmem,pngpread,pngread,pngrio,pngrtran,pngrutil,pngset,pngtrans,pngwio,pngwrite,pngwtran,pngwutil}.c
cp "$src/png.h" "$src/pngconf.h" "$src/pnglibconf.h" "$inc/"

step "freetype"
read -r p v s <<<"$(pin freetype)"; fetch_source "$p" "$v" "$s"
# No gzip-compressed fonts: without this FreeType compiles its own copy of zlib, whose symbols
# then clash with the real one.
sed -i 's|^#define FT_CONFIG_OPTION_USE_ZLIB|/* #undef FT_CONFIG_OPTION_USE_ZLIB */|' \
  "$src/include/freetype/config/ftoption.h"
cmake -S "$src" -B "$work/ft-build" -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="${CFLAGS[*]}" \
  -DCMAKE_INSTALL_PREFIX="$prefix_tmp" -DBUILD_SHARED_LIBS=OFF \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON >"$work/ft.log" 2>&1 || { tail -30 "$work/ft.log" >&2; die "configuring freetype failed"; }
cmake --build "$work/ft-build" -j "$jobs" >>"$work/ft.log" 2>&1 ||
  { tail -30 "$work/ft.log" >&2; die "building freetype failed"; }
cmake --install "$work/ft-build" >>"$work/ft.log" 2>&1 || die "installing freetype failed"
[ -f "$prefix_tmp/lib/libfreetype.a" ] || die "freetype built no libfreetype.a"

# HarfBuzz shapes Arabic and other joined scripts for SDL_ttf. Its amalgamated source compiles
# as one file, with the FreeType glue; no threads, so no locking.
step "harfbuzz"
read -r p v s <<<"$(pin harfbuzz)"; fetch_source "$p" "$v" "$s"
compile_archive harfbuzz em++ "${CFLAGS[@]}" -std=c++11 -fno-exceptions -fno-rtti \
  -DHAVE_FREETYPE=1 -DHB_NO_MT -DHAVE_FT_GET_VAR_BLEND_COORDINATES=1 -DHAVE_FT_SET_VAR_BLEND_COORDINATES=1 \
  -DHAVE_FT_DONE_MM_VAR=1 -DHAVE_FT_GET_TRANSFORM=1 -I"$inc/freetype2" -- "$src/src/harfbuzz.cc"
mkdir -p "$inc/harfbuzz"
cp "$src"/src/hb*.h "$inc/harfbuzz/"

step "SDL2_ttf"
read -r p v s <<<"$(pin libsdl2-ttf)"; fetch_source "$p" "$v" "$s"
compile_archive SDL2_ttf emcc "${CFLAGS[@]}" -DTTF_USE_HARFBUZZ=1 \
  -I"$inc/SDL2" -I"$inc/freetype2" -I"$inc/harfbuzz" -- "$src/SDL_ttf.c"
cp "$src/SDL_ttf.h" "$inc/SDL2/"

# SDL2_image: PNG through libpng (reading and writing) and SVG through its built-in reader.
step "SDL2_image"
read -r p v s <<<"$(pin libsdl2-image)"; fetch_source "$p" "$v" "$s"
img_sources=()
for f in "$src"/IMG*.c; do
  case "$(basename "$f")" in IMG_WIC.c) ;; *) img_sources+=("$f") ;; esac
done
compile_archive SDL2_image emcc "${CFLAGS[@]}" -DLOAD_PNG -DLOAD_SVG -DSDL_IMAGE_SAVE_PNG=1 \
  -I"$inc/SDL2" -I"$inc" -- "${img_sources[@]}"
cp "$src/SDL_image.h" "$inc/SDL2/"

step "libogg"
read -r p v s <<<"$(pin libogg)"; fetch_source "$p" "$v" "$s"
sed -e 's/@INCLUDE_INTTYPES_H@/1/;s/@INCLUDE_STDINT_H@/1/;s/@INCLUDE_SYS_TYPES_H@/1/' \
    -e 's/@SIZE16@/int16_t/;s/@USIZE16@/uint16_t/;s/@SIZE32@/int32_t/;s/@USIZE32@/uint32_t/' \
    -e 's/@SIZE64@/int64_t/;s/@USIZE64@/uint64_t/' \
    "$src/include/ogg/config_types.h.in" >"$src/include/ogg/config_types.h"
compile_archive ogg emcc "${CFLAGS[@]}" -I"$src/include" -- "$src/src/bitwise.c" "$src/src/framing.c"
mkdir -p "$inc/ogg"
cp "$src"/include/ogg/{ogg.h,os_types.h,config_types.h} "$inc/ogg/"

# libvorbis: the decoder and vorbisfile (the sounds are encoded on the host at build time).
step "libvorbis"
read -r p v s <<<"$(pin libvorbis)"; fetch_source "$p" "$v" "$s"
compile_archive vorbis emcc "${CFLAGS[@]}" -I"$inc" -I"$src/include" -I"$src/lib" -- \
  "$src"/lib/{analysis,bitrate,block,codebook,envelope,floor0,floor1,info,lookup,lpc,lsp,mapping0,mdct,psy,registry,res0,sharedbook,smallft,synthesis,window}.c
compile_archive vorbisfile emcc "${CFLAGS[@]}" -I"$inc" -I"$src/include" -- "$src/lib/vorbisfile.c"
mkdir -p "$inc/vorbis"
cp "$src"/include/vorbis/{codec.h,vorbisfile.h} "$inc/vorbis/"

# SDL2_mixer: WAV and Ogg Vorbis (through libvorbis); the other codecs stay compiled out.
step "SDL2_mixer"
read -r p v s <<<"$(pin libsdl2-mixer)"; fetch_source "$p" "$v" "$s"
compile_archive SDL2_mixer emcc "${CFLAGS[@]}" -DMUSIC_WAV -DMUSIC_OGG \
  -I"$inc/SDL2" -I"$inc" -I"$src/src" -I"$src/src/codecs" -I"$src/include" -- \
  "$src"/src/*.c "$src"/src/codecs/*.c
if [ -f "$src/include/SDL_mixer.h" ]; then cp "$src/include/SDL_mixer.h" "$inc/SDL2/"; else cp "$src/SDL_mixer.h" "$inc/SDL2/"; fi

step "fmt"
read -r p v s <<<"$(pin fmtlib)"; fetch_source "$p" "$v" "$s"
compile_archive fmt em++ "${CFLAGS[@]}" -std=c++20 -I"$src/include" -- "$src/src/format.cc" "$src/src/os.cc"
cp -r "$src/include/fmt" "$inc/"

step "header-only libraries"
for d in glm nlohmann CLI; do
  [ -d "/usr/include/$d" ] || die "/usr/include/$d missing (is its -dev package installed?)"
  cp -r "/usr/include/$d" "$inc/"
done

# What the web build includes: imported targets with the names the desktop build's package
# lookups give, pointing at the archives by full path.
cat >"$prefix_tmp/tresselle-web-deps.cmake" <<'EOF'
# Written by scripts/web_deps.sh: the web build's libraries as imported targets, named as the
# desktop build's package lookups name them, each archive linked by its full path.
set(_tre_web_inc "${CMAKE_CURRENT_LIST_DIR}/include")
set(_tre_web_lib "${CMAKE_CURRENT_LIST_DIR}/lib")
foreach(_a SDL2 z png16 freetype harfbuzz SDL2_ttf SDL2_image ogg vorbis vorbisfile SDL2_mixer fmt)
  add_library(tre_web::${_a} STATIC IMPORTED GLOBAL)
  set_target_properties(tre_web::${_a} PROPERTIES IMPORTED_LOCATION "${_tre_web_lib}/lib${_a}.a")
endforeach()
set_target_properties(tre_web::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_tre_web_inc}/SDL2;${_tre_web_inc}")
set_target_properties(tre_web::fmt PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_tre_web_inc}")

add_library(SDL2::SDL2 INTERFACE IMPORTED GLOBAL)
set_target_properties(SDL2::SDL2 PROPERTIES INTERFACE_LINK_LIBRARIES tre_web::SDL2)
add_library(PkgConfig::SDL2_IMAGE INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::SDL2_IMAGE PROPERTIES
  INTERFACE_LINK_LIBRARIES "tre_web::SDL2_image;tre_web::png16;tre_web::z;tre_web::SDL2")
add_library(PkgConfig::SDL2_TTF INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::SDL2_TTF PROPERTIES
  INTERFACE_LINK_LIBRARIES "tre_web::SDL2_ttf;tre_web::harfbuzz;tre_web::freetype;tre_web::SDL2")
add_library(PkgConfig::SDL2_MIXER INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::SDL2_MIXER PROPERTIES
  INTERFACE_LINK_LIBRARIES "tre_web::SDL2_mixer;tre_web::vorbisfile;tre_web::vorbis;tre_web::ogg;tre_web::SDL2")
add_library(fmt::fmt INTERFACE IMPORTED GLOBAL)
set_target_properties(fmt::fmt PROPERTIES INTERFACE_LINK_LIBRARIES tre_web::fmt)
foreach(_h glm::glm nlohmann_json::nlohmann_json CLI11::CLI11)
  add_library(${_h} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${_h} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_tre_web_inc}")
endforeach()
EOF

# Every archive must be there and be WebAssembly; a partial or host-built one would only fail
# later, at the game's link, with a much less helpful message.
for a in SDL2 z png16 freetype harfbuzz SDL2_ttf SDL2_image ogg vorbis vorbisfile SDL2_mixer fmt; do
  f="$prefix_tmp/lib/lib$a.a"
  [ -s "$f" ] || die "missing $f"
done

# A program that calls into every library must link: an archive built for the wrong target,
# or a library missing what another needs, fails here rather than at the game's link.
step "link check"
cat >"$work/check.c" <<'EOF'
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <hb.h>
#include <png.h>
#include <vorbis/vorbisfile.h>
#include <zlib.h>
int check_fmt(void);
int main(void) {
    OggVorbis_File vf;
    SDL_Init(0);
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    TTF_SetFontScriptName(NULL, "Arab");
    Mix_Init(MIX_INIT_OGG);
    return (int)png_access_version_number() + (int)zlibVersion()[0] + (int)hb_version_string()[0] +
           ov_open_callbacks(NULL, &vf, NULL, 0, OV_CALLBACKS_DEFAULT) + check_fmt();
}
EOF
cat >"$work/check_fmt.cpp" <<'EOF'
#include <fmt/format.h>
extern "C" int check_fmt() { return static_cast<int>(fmt::format("{}", 42).size()); }
EOF
em++ "${CFLAGS[@]}" -std=c++20 -I"$inc" -c "$work/check_fmt.cpp" -o "$work/check_fmt.o"
emcc "${CFLAGS[@]}" -I"$inc/SDL2" -I"$inc" -I"$inc/harfbuzz" "$work/check.c" "$work/check_fmt.o" \
  "$prefix_tmp"/lib/lib{SDL2_ttf,harfbuzz,freetype,SDL2_image,png16,z,SDL2_mixer,vorbisfile,vorbis,ogg,fmt,SDL2}.a \
  -sUSE_SDL=0 -o "$work/check.js" >"$work/check.log" 2>&1 || { cat "$work/check.log" >&2; die "the libraries do not link"; }

{
  echo "built $(date -u +%FT%TZ) in $(( $(date +%s) - started )) s with $jobs jobs"
  for p in "${PINS[@]}"; do echo "${p%|*}"; done
} >"$prefix_tmp/.complete"
rm -rf "$prefix"
mv "$prefix_tmp" "$prefix"
trap 'rm -rf "$work"' EXIT
step "done: $prefix"
echo "$prefix"
