#!/usr/bin/env bash
# The monitors the X11 saver window reports, in its own pixels, on an X
# server of the test's own (DISPLAY) whose screen is first one monitor,
# then two side by side and then two of which one reaches past the screen.
# usage: window_monitors_test.sh WINDOW_MONITORS_PROGRAM
set -euo pipefail
program=$1
# In sanitizer builds: Mesa unloads its driver when the display closes, and
# what the driver's globals held then reads as leaked, with no module left
# to name in a suppression.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
fail() { echo "FAIL: $*"; exit 1; }
expect() {  # EXPECTED_OUTPUT
  local got
  got=$("$program" fullscreen root ordinary)
  [ "$got" = "$1" ] || fail "$(printf 'monitors:\n%s\nexpected:\n%s' "$got" "$1")"
  echo "$got"
}
expect $'fullscreen: 0,0 1024x768\nroot: 0,0 1024x768\nordinary: 0,0 640x480'
xrandr --setmonitor left 400/100x768/100+0+0 screen
xrandr --setmonitor right 624/100x768/100+400+0 none
expect $'fullscreen: 0,0 400x768 400,0 624x768\nroot: 0,0 400x768 400,0 624x768\nordinary: 0,0 640x480'
xrandr --delmonitor right
xrandr --setmonitor right 1024/100x600/100+400+168 none
expect $'fullscreen: 0,0 400x768 400,168 624x600\nroot: 0,0 400x768 400,168 624x600\nordinary: 0,0 640x480'
