#!/usr/bin/env bash
# Runs one Wine test in a prefix of its own, copied from the run's template
# prefix (wine_prefix_template.sh), and removes the prefix with its Wine
# server afterwards.
# usage: wine_case.sh TEMPLATE_DIR WORK_DIR COMMAND [ARGUMENT...]
set -euo pipefail
template=$1 work=$2
shift 2
[ -f "$template/system.reg" ] || { echo "no template prefix in $template"; exit 1; }
prefix=$work/prefix
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

end_prefix() {
  timeout 60 wineserver -k >/dev/null 2>&1 || true
  rm -rf "$prefix"
}
trap end_prefix EXIT
mkdir -p "$work"
rm -rf "$prefix"
# The system folders' DLLs (most of the prefix) are only ever read: linked,
# not copied. Everything else, the registry among it, is a copy of its own.
mkdir -p "$prefix"
(cd "$template" &&
  tar --exclude=./drive_c/windows/system32 --exclude=./drive_c/windows/syswow64 -cf - .) |
  (cd "$prefix" && tar -xpf -)
for system in system32 syswow64; do
  if [ -d "$template/drive_c/windows/$system" ]; then
    cp -al "$template/drive_c/windows/$system" "$prefix/drive_c/windows/$system"
  fi
done
"$@"
