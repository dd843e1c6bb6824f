#!/usr/bin/env bash
# Before the saver's Wine tests: the X server on display :94, or
# ZENLITH_WINE_DISPLAY (1024 x 768)
# and a fresh Wine prefix, so that no setting of an earlier run remains.
# usage: wine_saver_setup.sh PREFIX_DIR
set -euo pipefail
prefix=$1
display=:${ZENLITH_WINE_DISPLAY:-94}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
ZENLITH_TEST_DISPLAY=${display#:} bash "$(dirname "$0")/../../tools/start-xvfb.sh"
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
