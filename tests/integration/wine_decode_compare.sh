#!/usr/bin/env bash
# The Windows build of zenlith-decode, run under Wine, gives byte for byte
# the output of the native build.
# usage: wine_decode_compare.sh WINDOWS_EXE NATIVE_EXE WORK_DIR STREAM...
set -euo pipefail
windows_exe=$1 native_exe=$2 work=$3
shift 3
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX=${WINEPREFIX:-$work/wineprefix}
mkdir -p "$work"
for stream in "$@"; do
  name=$(basename "$stream")
  "$native_exe" "$stream" --raw "$work/$name.native.pcm" 2>/dev/null
  # Wine maps the Unix root to drive Z:.
  wine "$windows_exe" "Z:${stream//\//\\}" --raw "Z:${work//\//\\}\\$name.windows.pcm" 2>"$work/$name.wine.log" \
    || { echo "wine run failed for $name:"; cat "$work/$name.wine.log"; exit 1; }
  if ! cmp -s "$work/$name.native.pcm" "$work/$name.windows.pcm"; then
    echo "$name: the Windows output differs from the native output"
    cmp "$work/$name.native.pcm" "$work/$name.windows.pcm" | head -n 3 || true
    exit 1
  fi
  echo "$name: identical ($(stat -c %s "$work/$name.native.pcm") bytes)"
done
