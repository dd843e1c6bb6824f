#!/usr/bin/env bash
# Installs every Debian package in tools/packages.txt that is not yet there.
# A stamp with the list's hash (build/.packages.sha256) skips the check while
# the list is unchanged; a fresh checkout checks, and installs, everything.
set -euo pipefail
cd "$(dirname "$0")/.."
stamp=build/.packages.sha256
hash=$(sha256sum tools/packages.txt | cut -d ' ' -f 1)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$hash" ]; then
  exit 0
fi
mapfile -t wanted < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' tools/packages.txt)
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  # Another installation may hold the package manager's lock for a while.
  $sudo apt-get -o DPkg::Lock::Timeout=600 update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y \
    --no-install-recommends "${missing[@]}"
fi
mkdir -p build
echo "$hash" > "$stamp"
