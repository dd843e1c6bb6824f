#!/usr/bin/env bash
# A fresh Wine prefix, made once per test run: every Wine test copies it into
# a prefix of its own (wine_case.sh), so no setting of an earlier run or of
# another test remains. Run on a display of its own (tests/support/xvfb.py).
# usage: wine_prefix_template.sh PREFIX_DIR
set -euo pipefail
prefix=$1
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ -d "$prefix" ]; then
  WINEPREFIX=$prefix timeout 60 wineserver -k >/dev/null 2>&1 || true
  rm -rf "$prefix"
fi
mkdir -p "$prefix"
export WINEPREFIX=$prefix
timeout 300 wineboot --init >/dev/null 2>&1 || true
timeout 120 wineserver -w || true
[ -f "$prefix/system.reg" ] || { echo "wineboot made no prefix in $prefix"; exit 1; }
echo "fresh Wine prefix in $prefix"
