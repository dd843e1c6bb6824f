#!/usr/bin/env bash
# Runs the product: builds zenlith2 and starts the saver full screen on the
# desktop (DISPLAY set; a key, a click or a large mouse move ends it). On a
# machine without a display it runs the saver for a few seconds on a virtual
# display (Xvfb, 1024x768), saves a screenshot and prints where it is.
# Options are passed to zenlith2, e.g. tools/run.sh -background 3 -fps
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native -j"$(nproc)" --target zenlith2
saver=$PWD/build/native/tools/zenlith2

if [ -n "${DISPLAY:-}" ] && xrandr >/dev/null 2>&1; then
  exec "$saver" /s "$@"
fi

echo "No display: running the saver on a virtual display for a few seconds"
mkdir -p build/out
shot=$PWD/build/out/zenlith2-screenshot.png
# A display of its own: the server takes the first free number and writes it
# to fd 3, so that a display already in use (another run, a test) is never
# drawn on.
number_file=build/out/xvfb-display
rm -f "$number_file"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" >build/out/xvfb.log 2>&1 &
xvfb=$!
saver_pid=""
trap 'kill "$saver_pid" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT
display=""
for _ in $(seq 1 300); do
  # read fails until the whole line, with its line end, is there.
  if IFS= read -r number <"$number_file" 2>/dev/null && [[ $number =~ ^[0-9]+$ ]] &&
    DISPLAY=:$number xrandr >/dev/null 2>&1; then
    display=:$number
    break
  fi
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "Xvfb did not start (build/out/xvfb.log)" >&2
  exit 1
fi
DISPLAY=$display "$saver" /s -resolution 2 "$@" &
saver_pid=$!
sleep 5
DISPLAY=$display xwd -root -silent >build/out/zenlith2-screenshot.xwd
python3 tools/screenshot/xwd_to_png.py build/out/zenlith2-screenshot.xwd "$shot"
rm -f build/out/zenlith2-screenshot.xwd
# A key press ends the saver as it would on a desktop.
DISPLAY=$display xdotool key space
for _ in $(seq 1 100); do
  kill -0 "$saver_pid" 2>/dev/null || break
  sleep 0.1
done
wait "$saver_pid" && status=0 || status=$?
echo "The saver ended with exit code $status"
echo "Screenshot written to $shot"
