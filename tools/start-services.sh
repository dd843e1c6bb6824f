#!/usr/bin/env bash
# Starts what the integration tests need and is not running yet: the virtual
# X display :93 for the Linux saver's tests (tools/start-xvfb.sh) and a Wine
# prefix for the Windows tests. Safe to run more than once.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/start-xvfb.sh
export WINEPREFIX=${WINEPREFIX:-$PWD/build/wineprefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if command -v wine >/dev/null && [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix in $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  timeout 300 wineboot --init >/dev/null 2>&1 || true
  timeout 60 wineserver -w || true
fi
# The X server of the Windows saver's tests under Wine: display :94, or
# ZENLITH_WINE_DISPLAY.
ZENLITH_TEST_DISPLAY=${ZENLITH_WINE_DISPLAY:-94} bash tools/start-xvfb.sh
