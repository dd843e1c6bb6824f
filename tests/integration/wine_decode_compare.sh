#!/usr/bin/env bash
# The Windows build of zenlith-decode, run under Wine, gives the output of
# the native build: as many samples, none more than 1 apart.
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
  python3 - "$work/$name.native.pcm" "$work/$name.windows.pcm" "$name" <<'EOF'
import array, sys
native, windows = (array.array("h", open(path, "rb").read()) for path in sys.argv[1:3])
name = sys.argv[3]
if len(native) != len(windows):
    sys.exit(f"{name}: {len(windows)} samples from Windows, {len(native)} from the native build")
largest = max((abs(a - b) for a, b in zip(native, windows)), default=0)
if largest > 1:
    sys.exit(f"{name}: the Windows output is up to {largest} off the native output")
print(f"{name}: {len(native)} samples, largest difference {largest}")
EOF
done

# What does not open is named for what it is, as the native build names it,
# and nothing waits on a device.
mkdir -p "$work/folder.mp3"
for case in "Z:${work//\//\\}\\missing.mp3|No such file: " "Z:${work//\//\\}\\folder.mp3|Is a folder: " \
            "NUL|Not a regular file: "; do
  path=${case%%|*} expected="Error opening file: ${case#*|}$path"
  status=0
  said=$(timeout 60 wine "$windows_exe" "$path" 2>&1 >/dev/null | tr -d '\r') || status=$?
  if [ "$status" -ne 1 ] || ! grep -qxF "$expected" <<<"$said"; then
    echo "zenlith-decode.exe $path: exit $status, said '$said', not '$expected'"
    exit 1
  fi
  echo "$path: $said"
done
