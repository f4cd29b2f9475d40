#!/usr/bin/env bash
# Usage: tools/web-libs.sh          (prints the folder of the built libraries on its last line)
# Builds the libraries of the web build with emscripten from Debian 12's source packages:
# SDL2, SDL2_image (its own PNG decoder and writer), SDL2_mixer (its own MP3 decoder), pugixml,
# zlib, and nlohmann-json's headers. Nothing else is downloaded.
#
# The result is kept outside the clone, in ${XDG_CACHE_HOME:-~/.cache}/horsecare-web/libs-KEY,
# KEY naming this script, emcc's version and the source packages' versions, so a fresh clone on
# the same machine reuses it. Source packages need a deb-src entry: as root the script adds one
# derived from the machine's own apt source when there is none.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export NODE_PATH=/usr/share/nodejs
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

# Source package and the version built (Debian 12's).
packages=(libsdl2=2.26.5+dfsg-1 libsdl2-image=2.6.3+dfsg-1 libsdl2-mixer=2.6.2+dfsg-2
          pugixml=1.13-0.2 zlib=1:1.2.13.dfsg-1 nlohmann-json3=3.11.2-2)

emcc_version="$(emcc --version 2>/dev/null | head -n1)"
[ -n "$emcc_version" ] || { echo "web-libs: emcc not found (apt-get install emscripten)" >&2; exit 1; }
key="$( { cat "${BASH_SOURCE[0]}"; echo "$emcc_version"; printf '%s\n' "${packages[@]}"; } | sha256sum | cut -c1-16)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/horsecare-web"
out="$cache/libs-$key"
if [ -f "$out/done" ]; then
  echo "$out"
  exit 0
fi

ensure_deb_src() {
  if grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ || grep -qs '^deb-src' /etc/apt/sources.list; then
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "web-libs: apt has no deb-src entry; add one (a copy of the Debian stanza with Types: deb-src) and run apt-get update" >&2
    exit 1
  fi
  local uri
  uri="$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)"
  [ -n "$uri" ] || uri="$(awk '$1 == "deb" && $0 ~ /bookworm/ { print $2; exit }' /etc/apt/sources.list 2>/dev/null || true)"
  [ -n "$uri" ] || { echo "web-libs: cannot find the machine's Debian apt source" >&2; exit 1; }
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" >/etc/apt/sources.list.d/horsecare-deb-src.sources
  apt-get -o DPkg::Lock::Timeout=600 update -qq
}

work="$(mktemp -d "$cache/.build-XXXXXX" 2>/dev/null || { mkdir -p "$cache" && mktemp -d "$cache/.build-XXXXXX"; })"
trap '[ -n "${WEB_LIBS_KEEP:-}" ] || rm -rf "$work"' EXIT
mkdir -p "$work/src" "$work/prefix/include" "$work/prefix/lib"
ensure_deb_src
(
  cd "$work/src"
  for p in "${packages[@]}"; do
    name="${p%%=*}"
    version="${p#*=}"
    version="${version#*:}"
    if ! apt-get source --download-only -qq "${name}=${version}" >/dev/null 2>&1 && ! apt-get source --download-only -qq "$name" >/dev/null; then
      echo "web-libs: cannot fetch the source package $name" >&2
      exit 1
    fi
  done
  for dsc in *.dsc; do dpkg-source --no-check -x "$dsc" >/dev/null; done
)
src() { find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -n1; }
prefix="$work/prefix"
opt=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
     -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS=-O2 -DCMAKE_CXX_FLAGS=-O2)

build() {  # NAME SRC CMAKE-OPTIONS...
  local name="$1" dir="$2"
  shift 2
  echo "web-libs: building $name" >&2
  emcmake cmake -S "$dir" -B "$work/build-$name" -G Ninja "${opt[@]}" "$@" >"$work/$name.log" 2>&1 &&
    cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
    cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; echo "web-libs: $name failed" >&2; exit 1; }
}

# SDL's hundreds of configure checks only compile (linking each with emscripten costs a second);
# the configuration comes out the same.
build sdl2 "$(src libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY
build sdl2_image "$(src libsdl2-image)" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
build sdl2_mixer "$(src libsdl2-mixer)" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_VORBIS=OFF \
  -DSDL2MIXER_CMD=OFF
build pugixml "$(src pugixml)" -DPUGIXML_BUILD_TESTS=OFF
# zlib's own CMake file always adds a shared library, which emscripten has not: its sources directly.
echo "web-libs: building zlib" >&2
(
  cd "$(src zlib)"
  mkdir -p "$work/build-zlib"
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    echo "$c"
  done | xargs -P "$jobs" -I{} emcc -O2 -DHAVE_UNISTD_H -c {}.c -o "$work/build-zlib/{}.o"
  emar rcs "$prefix/lib/libz.a" "$work"/build-zlib/*.o
  cp zlib.h zconf.h "$prefix/include/"
)
build nlohmann_json "$(src nlohmann-json3)" -DJSON_BuildTests=OFF -DJSON_Install=ON

mkdir -p "$cache"
rm -rf "$out"
mv "$prefix" "$out"
touch "$out/done"
# Older builds of other keys are of no more use.
find "$cache" -maxdepth 1 -name 'libs-*' ! -name "libs-$key" -exec rm -rf {} + 2>/dev/null || true
echo "$out"
