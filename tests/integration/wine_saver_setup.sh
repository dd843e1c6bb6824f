#!/usr/bin/env bash
# Before the saver's Wine tests: the X server on display :94 (1024 x 768)
# and a fresh Wine prefix, so that no setting of an earlier run remains.
# usage: wine_saver_setup.sh PREFIX_DIR
set -euo pipefail
prefix=$1
display=:94
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if ! xdpyinfo -display "$display" >/dev/null 2>&1; then
  # Its own session, so that it outlives this script and the test.
  setsid Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 < /dev/null &
  for _ in $(seq 1 100); do
    xdpyinfo -display "$display" >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdpyinfo -display "$display" >/dev/null 2>&1 || { echo "Xvfb did not start on $display"; exit 1; }
fi
if [ -d "$prefix" ]; then
  WINEPREFIX=$prefix timeout 60 wineserver -k >/dev/null 2>&1 || true
  rm -rf "$prefix"
fi
mkdir -p "$prefix"
export WINEPREFIX=$prefix DISPLAY=$display
timeout 300 wineboot --init >/dev/null 2>&1 || true
timeout 120 wineserver -w || true
[ -f "$prefix/system.reg" ] || { echo "wineboot made no prefix in $prefix"; exit 1; }
echo "fresh Wine prefix in $prefix, X server on $display"
