#!/usr/bin/env bash
# Builds the release from scratch into build/release/:
#   zenlith2_<version>_amd64.deb          the Linux programs, for dpkg -i / apt
#   zenlith2-<version>-windows-x64.zip    the stripped zenlith2.scr, README.txt, LICENSE.txt
#   zenlith2.scr.debug                    the saver's debug information (not in the zip)
# Both builds are release builds with debug information (split off or
# stripped before shipping), the Linux one with Debian's usual hardening.
# ZENLITH_JOBS sets the build's parallel jobs (default: the processor count).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=${ZENLITH_JOBS:-$(nproc)}
out=$PWD/build/release
if [ -n "$(git status --porcelain 2>/dev/null)" ]; then
  echo "warning: the work tree has changes that are not committed; they are in the release" >&2
fi
rm -rf "$out"
mkdir -p "$out"

echo "== Linux release build"
hardening="-g -D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection -fcf-protection"
cmake -S . -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZENLITH_BUILD_TESTS=OFF \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_C_FLAGS="$hardening" -DCMAKE_CXX_FLAGS="$hardening" \
  -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro,-z,now" >/dev/null
cmake --build "$out/native" -j"$jobs"
cpack -G DEB -B "$out" --config "$out/native/CPackConfig.cmake"
deb=$(ls "$out"/zenlith2_*_amd64.deb)
if command -v lintian >/dev/null; then
  echo "== lintian"
  # Errors fail the release; warnings are printed for the record.
  lintian --no-tag-display-limit "$deb" | tee "$out/lintian.txt" || true
  if grep -q '^E:' "$out/lintian.txt"; then
    echo "lintian found errors in $deb" >&2
    exit 1
  fi
fi

echo "== Windows release build"
cmake -S . -B "$out/mingw" -G Ninja --toolchain "$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DZENLITH_BUILD_TESTS=OFF \
  -DCMAKE_C_FLAGS=-g -DCMAKE_CXX_FLAGS=-g >/dev/null
cmake --build "$out/mingw" -j"$jobs"
cpack -G ZIP -B "$out" --config "$out/mingw/CPackConfig.cmake"
cp "$out/mingw/release/zenlith2.scr.debug" "$out/"
rm -rf "$out/_CPack_Packages"

echo
echo "Release artefacts in $out:"
ls -l "$deb" "$out"/zenlith2-*-windows-x64.zip "$out/zenlith2.scr.debug"
