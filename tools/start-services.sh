#!/usr/bin/env bash
# Starts what the integration tests need and is not running yet: a Wine prefix
# for the Windows tests. Safe to run more than once.
set -euo pipefail
cd "$(dirname "$0")/.."
export WINEPREFIX=${WINEPREFIX:-$PWD/build/wineprefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if command -v wine >/dev/null && [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix in $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  timeout 300 wineboot --init >/dev/null 2>&1 || true
  timeout 60 wineserver -w || true
fi
# The X server of the Windows saver's tests under Wine: display :94, 1024 x 768.
if command -v Xvfb >/dev/null && ! xdpyinfo -display :94 >/dev/null 2>&1; then
  setsid Xvfb :94 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 < /dev/null &
  for _ in $(seq 1 100); do
    xdpyinfo -display :94 >/dev/null 2>&1 && break
    sleep 0.1
  done
fi
