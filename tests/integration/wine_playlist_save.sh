#!/usr/bin/env bash
# The Windows build of zenlith-playlist, run under Wine, saves a list as the
# Linux one does: the list takes the new entry, what a save cut short left
# beside it (a temporary of an ended process) is removed, and files that only
# look like one stay.
# usage: wine_playlist_save.sh WINDOWS_TOOL WORK_DIR MP3_FILE
set -euo pipefail
tool=$1 work=$2 mp3=$3
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
music=$work/music
rm -rf "$music"
mkdir -p "$music"
cp "$mp3" "$music/a.mp3"
cp "$mp3" "$music/b.mp3"
printf '%%BASE_DIR%%\\a.mp3\r\n\r\n' >"$music/party.lst"
# No Windows process has an id this big.
dead=.party.lst.zenlith-4000000000-0.tmp
kept=(.party.lst.tmp party.lst.zenlith-4000000000-0.tmp .party.lst.zenlith-x-0.tmp
      .other.lst.zenlith-4000000000-0.tmp)
for name in "$dead" "${kept[@]}"; do printf 'x' >"$music/$name"; done
folder="Z:${music//\//\\}"
wine "$tool" "$folder\\party.lst" add "$folder\\b.mp3" </dev/null >"$work/out.txt" 2>&1 ||
  { echo "zenlith-playlist failed:"; cat "$work/out.txt"; exit 1; }
printf '%%BASE_DIR%%\\a.mp3\r\n\r\n%%BASE_DIR%%\\b.mp3\r\n\r\n' >"$work/expected.lst"
cmp "$work/expected.lst" "$music/party.lst" || { echo "the list holds other bytes"; exit 1; }
[ ! -e "$music/$dead" ] || { echo "the leftover $dead is still there"; exit 1; }
for name in "${kept[@]}"; do
  [ -e "$music/$name" ] || { echo "$name, not a leftover of this list, was removed"; exit 1; }
done
left=$(cd "$music" && ls -a | grep -c '\.zenlith-[0-9]*-[0-9]*\.tmp$' || true)
[ "$left" = 2 ] || { echo "temporaries beside the list: $(ls -a "$music")"; exit 1; }
echo "Windows list save: the entry added, the leftover removed, the others kept"
