#!/usr/bin/env bash
# The Windows screen saver under Wine, one case, on the X server of DISPLAY
# and in the Wine prefix of WINEPREFIX, both the case's own (CTest runs it
# through tests/support/xvfb.py and wine_case.sh).
# usage: wine_saver_test.sh WINDOWS_TOOLS_DIR WORK_DIR CASE
# CASE: run-modes | draws-and-ends-on-key | ignores-close-and-counts-moves |
#       no-display-mode | display-mode-switched | settings-defaults-and-ok | settings-cancel |
#       settings-unlisted-star-number | settings-desktop-choice | desktop-resolution |
#       editor | music | music-utf8-list | music-long-path | music-media |
#       music-missing-entry |
#       missing-playlist | manifest | dialog-placement | editor-drop-and-move |
#       editor-file-types | preview | preview-closed
set -Eeuo pipefail
# A command that ends the case through set -e says which it was.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND (exit $?)" >&2' ERR
tools=$1 work=$2 case=$3
here=$(cd "$(dirname "$0")" && pwd)
: "${DISPLAY:?the test sets DISPLAY}"
: "${WINEPREFIX:?the test sets WINEPREFIX}"
export DISPLAY WINEPREFIX WINEDEBUG=${ZENLITH_WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
saver=$tools/zenlith2.scr
driver=$tools/zenlith-test-driver.exe
key='HKCU\Software\Corvane\Zenlith GL Saver'
mkdir -p "$work"

fail() { echo "FAIL: $*"; exit 1; }

reset_settings() { wine reg delete "$key" /f >/dev/null 2>&1 || true; }
set_number() { wine reg add "$key" /v "$1" /t REG_DWORD /d "$2" /f >/dev/null; }
# "name=value" lines of the saver's key, sorted, numbers in decimal.
stored_values() {
  local name type value
  # "    name    type    value": four blanks between the fields.
  wine reg query "$key" 2>/dev/null | tr -d '\r' | grep '^    ' |
    sed -e 's/^    //' -e 's/    /\t/g' |
    while IFS=$'\t' read -r name type value; do
      [ "$type" = REG_DWORD ] && value=$((value))
      echo "$name=$value"
    done | sort
}

# Runs the saver (its Unix path, then its arguments) in the background; its
# exit code lands in $work/exit. The code is the one Windows reports, through
# the driver that starts the saver: Wine's exit status of the saver's Unix
# process is lost when the server sends it SIGKILL, as it does to a process
# still ending its GL driver and X half a second or so after its Windows side
# has ended (on a loaded machine).
saver_pid=
start_saver() {
  local program=$1
  shift
  [[ $program = /* ]] || program=$PWD/$program
  rm -f "$work/exit"
  (
    set +e
    trap - ERR
    reply=$(timeout 150 wine "$driver" run 120 "Z:${program//\//\\}" "$@" | tr -d '\r')
    status=$?
    case $reply in
      "exit "*) echo "${reply#exit }" ;;
      *) echo "no exit code (driver: ${reply:-status $status})" ;;
    esac > "$work/exit"
  ) &
  saver_pid=$!
}
# Waits at most $1 seconds for the saver to end; prints its exit code. Run
# in a command substitution, it cannot wait for the saver's shell (not its
# child): the code is read once it has been written, not once its file is
# there.
wait_saver() {
  for _ in $(seq 1 $(($1 * 10))); do
    [ -s "$work/exit" ] && { wait "$saver_pid" 2>/dev/null || true; cat "$work/exit"; return; }
    sleep 0.1
  done
  echo running
}
still_running() { [ ! -f "$work/exit" ]; }
# A saver left running by a failed case: every Wine process of the case's
# own prefix ends.
stop_leftovers() {
  if { [ -n "$saver_pid" ] && still_running; } || [ -n "${host_pid:-}" ]; then
    timeout 60 wineserver -k 2>/dev/null || true
  fi
}
trap stop_leftovers EXIT

# The saver window is up once Wine shows a window with its title.
wait_window() {
  # By the clock, not by tries: on a loaded machine each try takes its time.
  local until=$((SECONDS + 90))
  while [ $SECONDS -lt $until ]; do
    xdotool search --name '^minimal$' >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "no saver window"
}
# The scene is on the screen (bright, many colours) within a minute.
wait_scene() {
  local mean colours
  for _ in $(seq 1 120); do
    read -r mean colours < <(screen_figures)
    python3 -c "import sys; sys.exit(0 if $mean > 20 and $colours > 200 else 1)" && break
    sleep 0.5
  done
  echo "screen: mean brightness $mean, $colours colours"
  python3 -c "import sys; sys.exit(0 if $mean > 20 and $colours > 200 else 1)" ||
    fail "the screen shows no scene"
}
# The saver has handled every message posted to it so far.
handled() { wine "$driver" sync OpenGL minimal || fail "the saver window is gone"; }
# Runs an input command (xdotool) and waits until the saver has taken the
# input in and handled it.
input() {
  local reply pid
  coproc waiter { wine "$driver" wait-input OpenGL minimal 30; }
  pid=$waiter_PID
  read -r reply <&"${waiter[0]}" || true
  [ "${reply%$'\r'}" = ready ] || fail "the driver did not start"
  "$@"
  wait "$pid" || fail "the saver did not take in: $*"
}

# A window of the test driver's in the background, at $2,$3 with a client
# area of $4 x $5, titled $1; its handle lands in $host_window.
host_pid= host_window=
start_host() {
  rm -f "$work/host"
  wine "$driver" host "$1" "$2" "$3" "$4" "$5" 120 > "$work/host" 2>/dev/null &
  host_pid=$!
  for _ in $(seq 1 300); do
    host_window=$(head -n 1 "$work/host" 2>/dev/null | tr -d '\r')
    [ -n "$host_window" ] && return 0
    sleep 0.1
  done
  fail "no host window"
}
stop_host() {
  [ -n "$host_pid" ] || return 0
  wine "$driver" post-close ZenlithTestHost "$1" >/dev/null 2>&1 || true
  wait "$host_pid" 2>/dev/null || true
  host_pid=
}

# The preview's picture of size $2, polled for $1 seconds. Wine shows no
# window of one program inside another's: it keeps the GL drawable of the
# saver's child window off the screen, at the child's size (the only other
# window of that size is the host's). Prints the milliseconds since $3 (a
# time in nanoseconds) and the picture's figures.
wait_preview_picture() {
  local start=$SECONDS id figures
  while [ $((SECONDS - start)) -lt "$1" ]; do
    for id in $(xwininfo -root -tree | awk -v size="$2" '$0 ~ " " size "\\+0\\+0 " {print $1}'); do
      xwd -id "$id" -silent > "$work/preview.xwd" 2>/dev/null || continue
      figures=$(picture_figures "$work/preview.xwd")
      if python3 -c "import sys; m, c = map(float, sys.argv[1:]); sys.exit(0 if m > 20 and c > 100 else 1)" \
           $figures; then
        echo "$((($(date +%s%N) - $3) / 1000000)) $figures"
        return 0
      fi
    done
    sleep 0.2
  done
  return 1
}

# No window of the caption $1 shows within a few seconds: a box during the
# run would take the saver's focus.
expect_no_box() {
  for _ in $(seq 1 20); do
    xdotool search --name "^$1\$" >/dev/null 2>&1 && fail "a box \"$1\" came up"
    sleep 0.1
  done
  return 0
}

# The music cases: a PulseAudio server of the case's own with a null sink,
# whose monitor start_recording records into $work/recording.raw (44.1 kHz
# stereo); the music files go to $music.
start_pulse() {
  runtime=$(mktemp -d /tmp/zenlith-pulse.XXXXXX)
  music=$(mktemp -d /tmp/zenlith-music.XXXXXX)
  chmod 700 "$runtime"
  export XDG_RUNTIME_DIR=$runtime PULSE_SERVER=unix:$runtime/pulse/native
  end_music() {
    stop_leftovers
    [ -n "${recorder:-}" ] && kill "$recorder" 2>/dev/null || true
    [ -n "${zeros:-}" ] && kill "$zeros" 2>/dev/null || true
    if [ -n "${server:-}" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
    rm -rf "$runtime" "$music"
  }
  trap end_music EXIT
  # In the foreground of a background job, so that this test ends it (and
  # so does the test's end by a signal: pdeathsig).
  setpriv --pdeathsig TERM pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no \
    --load="module-null-sink sink_name=zenlith_null rate=44100" \
    --load="module-native-protocol-unix" --log-target=stderr 2>/dev/null &
  server=$!
  for _ in $(seq 1 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null 2>&1 || fail "pulseaudio did not start"
  pactl set-default-sink zenlith_null || fail "no null sink"
}
# With "timed", a stream of zeros keeps the sink running, so that silence
# between the saver's streams is recorded too and times can be read off.
start_recording() {
  if [ "${1:-}" = timed ]; then
    setpriv --pdeathsig TERM pacat --playback --latency-msec=50 -d zenlith_null --raw --rate=44100 \
      --channels=2 --format=s16le /dev/zero &
    zeros=$!
  fi
  setpriv --pdeathsig TERM parec -d zenlith_null.monitor --raw --rate 44100 --channels 2 --format s16le \
    > "$work/recording.raw" &
  recorder=$!
  if [ "${1:-}" = timed ]; then
    # The recording has begun: its start is a time to measure from.
    for _ in $(seq 1 300); do [ -s "$work/recording.raw" ] && break; sleep 0.05; done
    [ -s "$work/recording.raw" ] || fail "nothing recorded"
    recording_started=$(date +%s%N)
  fi
}
stop_recording() {
  kill "$recorder" 2>/dev/null || true
  wait "$recorder" 2>/dev/null || true
}
# The saver plays $music/$1 as its playlist.
set_music_list() {
  reset_settings
  set_number Resolution 2
  set_number PlayMP3 1
  wine reg add "$key" /v Playlist /t REG_SZ /d "Z:${music//\//\\}\\$1" /f >/dev/null
}

# The music folder of the editor's cases, with the names a Windows path
# reaches it by in $folder. The "Playlist" value holds at most 49
# characters: a short folder.
make_music_folder() {
  music=$(mktemp -d /tmp/zenlith-editor.XXXXXX)
  trap 'stop_leftovers; rm -rf "$music"' EXIT
  for name in "$@"; do cp "$here/../data/conformance/l3-sin1k0db.bit" "$music/$name"; done
  folder="Z:${music//\//\\}"
}

# The rows of the editor's list, one "TEXT|IMAGE|STATE" line each.
editor_rows() { wine "$driver" wait-dialog "Edit Playlist" 30 rows 1018 | tr -d '\r'; }
# Waits until the editor's list has $1 rows.
wait_row_count() {
  for _ in $(seq 1 60); do
    [ "$(wine "$driver" wait-dialog "Edit Playlist" 30 count 1018 | tr -d '\r')" = "$1" ] && return
    sleep 0.5
  done
  fail "the editor's list does not come to $1 rows"
}
# Enters a folder's name (Windows form $1, Unix $2) in the editor's file
# browser and presses Add: waits until "Look in" (1137) names the folder.
open_folder() {
  wine "$driver" wait-dialog "Edit Playlist" 30 set-text 1148 "$1" press 1 >/dev/null
  for _ in $(seq 1 60); do
    wine "$driver" wait-dialog "Edit Playlist" 30 state | tr -d '\r' |
      grep -qxF "1137=$(basename "$2")" && return
    sleep 0.5
  done
  fail "the file browser does not show $1"
}
# Waits up to 20 s for the rows to read as $1 (one line per row); posted
# commands act a moment later.
expect_editor_rows() {
  local got
  for _ in $(seq 1 40); do
    got=$(editor_rows)
    [ "$got" = "$1" ] && { echo "$2: as expected"; return; }
    sleep 0.5
  done
  printf 'rows:\n%s\nexpected:\n%s\n' "$got" "$1"
  fail "$2"
}

# Mean brightness and number of distinct colours of a window dump ($1),
# every fourth pixel of every fourth row ($2 = 4) or every pixel ($2 = 1).
picture_figures() {
  python3 - "$1" "$here/../../tools/screenshot" "${2:-1}" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from xwd_to_png import read_xwd
step = int(sys.argv[3])
width, height, rows = read_xwd(open(sys.argv[1], "rb").read())
total = 0
colours = set()
for y in range(0, height, step):
    row = rows[y]
    for x in range(0, width * 3, 3 * step):
        r, g, b = row[x], row[x + 1], row[x + 2]
        total += r + g + b
        colours.add((r, g, b))
samples = ((height + step - 1) // step) * ((width + step - 1) // step)
print("%.1f %d" % (total / (3 * samples), len(colours)))
PY
}
# The same of the screen. A window that goes while xwd walks the tree (Wine
# remakes its windows when the display mode changes) fails one dump: the
# next one is taken.
screen_figures() {
  local tries
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    xwd -root -silent -display "$DISPLAY" > "$work/screen.xwd" 2>/dev/null && break
    [ "$tries" -lt 10 ] || fail "no dump of the screen"
    sleep 0.2
  done
  picture_figures "$work/screen.xwd" 4
}

case $case in
run-modes)
  reset_settings
  for switches in "/p 1234" "/l 1234" "/x" "-P:99" "/a 1234"; do
    # shellcheck disable=SC2086
    code=0; timeout 60 wine "$saver" $switches || code=$?
    [ "$code" = 0 ] || fail "$switches ended with $code"
    echo "$switches: exit 0"
  done
  ;;
draws-and-ends-on-key)
  reset_settings
  set_number Resolution 2
  # No delay: the key goes through the password check at once, and Windows
  # NT asks no password.
  wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Screen Savers' \
    /v "Password Delay" /t REG_DWORD /d 0 /f >/dev/null
  # A program path with blanks, quoted on the command line, and -S.
  mkdir -p "$work/Zenlith Saver"
  cp "$saver" "$work/Zenlith Saver/zenlith2.scr"
  xdotool mousemove 512 384
  start_saver "$work/Zenlith Saver/zenlith2.scr" -S
  wait_window
  wait_scene
  still_running || fail "the saver ended by itself"
  xdotool key a
  code=$(wait_saver 30)
  [ "$code" = 0 ] || fail "the key gave exit $code"
  echo "key press: exit 0"
  ;;
ignores-close-and-counts-moves)
  reset_settings
  set_number Resolution 2
  xdotool mousemove 512 384
  start_saver "$saver" /s
  wait_window
  handled
  wine "$driver" post-close OpenGL minimal || fail "could not post WM_CLOSE"
  handled
  # Alt+F4 comes back as a posted system command.
  input xdotool key alt+F4
  handled
  still_running || fail "a close from outside or Alt+F4 ended the saver"
  echo "WM_CLOSE from another program and Alt+F4: ignored"
  # Each move is taken in before the next: moves that wait in the queue
  # together are merged into one.
  for position in "100 100" "900 100" "100 700"; do
    # shellcheck disable=SC2086
    input xdotool mousemove $position
  done
  still_running || fail "three far mouse moves ended the saver"
  echo "three far mouse moves: still running"
  xdotool mousemove 900 700
  code=$(wait_saver 30)
  [ "$code" = 0 ] || fail "the fourth far move gave exit $code"
  echo "fourth far mouse move: exit 0"
  ;;
no-display-mode)
  # 640 x 480 on a display that has no such mode at any depth (Xvfb's one
  # mode, 1024 x 768 at 24 bits): the picture at the desktop's size, no
  # message, and a key ends it as ever.
  reset_settings
  set_number Resolution 0
  xdotool mousemove 512 384
  start_saver "$saver" /s
  wait_window
  wait_scene
  geometry=$(xdotool search --name '^minimal$' getwindowgeometry --shell | tr '\n' ' ')
  case $geometry in
    *"WIDTH=1024 HEIGHT=768"*) ;;
    *) fail "the saver window: $geometry" ;;
  esac
  if xdotool search --name '^Error$' >/dev/null 2>&1; then fail "a message box came"; fi
  still_running || fail "the saver ended by itself"
  xdotool key a
  code=$(wait_saver 30)
  [ "$code" = 0 ] || fail "the key gave exit $code"
  echo "no 640 x 480 mode: the desktop's 1024 x 768, scene drawn, no message, exit 0 on a key"
  ;;
display-mode-switched)
  # A display that offers 640 x 480 (Wine lists it at 8, 16 and 32 bits):
  # "Resolution" 0 switches to it while the saver runs, and the key that
  # ends the saver brings the desktop's mode back.
  xrandr --newmode 640x480 25.18 640 656 752 800 480 490 492 525 >/dev/null
  xrandr --addmode screen 640x480
  reset_settings
  set_number Resolution 0
  xdotool mousemove 320 240
  start_saver "$saver" /s
  wait_window
  screen_size() { xrandr | sed -n 's/.*current \([0-9]*\) x \([0-9]*\),.*/\1x\2/p'; }
  for _ in $(seq 1 150); do [ "$(screen_size)" = 640x480 ] && break; sleep 0.2; done
  [ "$(screen_size)" = 640x480 ] || fail "the display runs at $(screen_size)"
  # Wine may remake its X window while the mode changes: asked until it
  # answers with the mode's size.
  for _ in $(seq 1 150); do
    geometry=$(xdotool search --name '^minimal$' getwindowgeometry --shell 2>/dev/null |
      tr '\n' ' ') || true
    case $geometry in *"WIDTH=640 HEIGHT=480"*) break ;; esac
    sleep 0.2
  done
  case $geometry in
    *"WIDTH=640 HEIGHT=480"*) ;;
    *) fail "the saver window: $geometry" ;;
  esac
  wait_scene
  xdotool key a
  code=$(wait_saver 30)
  [ "$code" = 0 ] || fail "the key gave exit $code"
  for _ in $(seq 1 300); do [ "$(screen_size)" = 1024x768 ] && break; sleep 0.2; done
  [ "$(screen_size)" = 1024x768 ] || fail "the display stays at $(screen_size)"
  echo "640 x 480 offered: switched to it, scene drawn, back to 1024 x 768 after a key"
  ;;
settings-defaults-and-ok)
  reset_settings
  start_saver "$saver" /c
  wine "$driver" wait-dialog "Zenlith2 GL Settings" 60 state | tr -d '\r' | sort > "$work/defaults"
  sort > "$work/expected" <<'LIST'
1000=1
1010=0
1012=0
1013=0
1014=0
1015=0
1016=0
1017=0
1019=1
1020=300
1026=4
1028=1
1042=0
1043=0
1044=0
1046=1
1057=0
1059=0
1060=0
1061=1
1062=1
LIST
  diff "$work/expected" "$work/defaults" || fail "the dialog's defaults differ"
  echo "defaults: as expected"
  # The resolution boxes act as one group: 800x600 clicked twice stays
  # checked, then 1024x768 takes over.
  wine "$driver" wait-dialog "Zenlith2 GL Settings" 10 click 1043 click 1043 state |
    tr -d '\r' | grep -E '^104[2346]=' | tr '\n' ' ' > "$work/group"
  [ "$(cat "$work/group")" = "1042=0 1043=1 1044=0 1046=0 " ] || fail "group after 800x600: $(cat "$work/group")"
  wine "$driver" wait-dialog "Zenlith2 GL Settings" 10 click 1044 click 1015 click 1057 \
    click 1028 select 1020 0 select 1019 4 select 1026 7 press 1 >/dev/null
  code=$(wait_saver 30)
  [ "$code" = 0 ] || fail "the settings run ended with $code"
  stored_values > "$work/stored"
  cat > "$work/expected" <<'LIST'
Background Number=4
Large Star Number=8
Move Random=1
PlayMP3=1
Random=0
RepeatMP3=0
Resolution=2
Show Background=1
Show Trails=0
Small Star Number=100
Small Star Speed=4
LIST
  diff "$work/expected" "$work/stored" || fail "OK stored other values"
  echo "OK: exactly the eleven values"
  ;;
settings-cancel)
  reset_settings
  set_number Resolution 1
  stored_values > "$work/before"
  start_saver "$saver" /c
  wine "$driver" wait-dialog "Zenlith2 GL Settings" 60 click 1044 click 1057 select 1020 3 \
    press 2 >/dev/null || fail "no settings dialog"
  code=$(wait_saver 30)
  [ "$code" = 0 ] || fail "the settings run ended with $code"
  stored_values > "$work/after"
  diff "$work/before" "$work/after" || fail "Cancel wrote values"
  echo "Cancel: nothing written"
  ;;
settings-unlisted-star-number)
  reset_settings
  set_number "Small Star Number" 250
  start_saver "$saver" /c
  shown=$(wine "$driver" wait-dialog "Zenlith2 GL Settings" 60 state press 1 | tr -d '\r' |
    grep '^1020=') || fail "no settings dialog"
  [ "$shown" = "1020=" ] || fail "250 selected $shown"
  code=$(wait_saver 30)
  [ "$code" = 0 ] || fail "the settings run ended with $code"
  grep -qx 'Small Star Number=250' <(stored_values) || fail "OK did not keep 250"
  echo "250 selects nothing, OK keeps 250"
  ;;
settings-desktop-choice)
  # "Desktop", the fourth choice of the Resolution group: it takes over from
  # a stored mode, OK stores 3, and the next opening shows it.
  reset_settings
  set_number Resolution 1
  start_saver "$saver" /c
  resolution_boxes() { tr -d '\r' | grep -E '^104[2346]=' | sort | tr '\n' ' '; }
  shown=$(wine "$driver" wait-dialog "Zenlith2 GL Settings" 60 state | resolution_boxes) ||
    fail "no settings dialog"
  [ "$shown" = "1042=0 1043=1 1044=0 1046=0 " ] || fail "stored 800x600 shows $shown"
  shown=$(wine "$driver" wait-dialog "Zenlith2 GL Settings" 10 click 1046 click 1046 state |
    resolution_boxes)
  [ "$shown" = "1042=0 1043=0 1044=0 1046=1 " ] || fail "after Desktop: $shown"
  wine "$driver" wait-dialog "Zenlith2 GL Settings" 10 press 1 >/dev/null
  code=$(wait_saver 30)
  [ "$code" = 0 ] || fail "the settings run ended with $code"
  grep -qx 'Resolution=3' <(stored_values) || fail "OK stored $(stored_values | grep Resolution)"
  start_saver "$saver" /c
  shown=$(wine "$driver" wait-dialog "Zenlith2 GL Settings" 60 state press 2 | resolution_boxes)
  [ "$shown" = "1042=0 1043=0 1044=0 1046=1 " ] || fail "stored 3 shows $shown"
  code=$(wait_saver 30)
  [ "$code" = 0 ] || fail "the settings run ended with $code"
  echo "Desktop: checked alone, stored as 3, shown again"
  ;;
desktop-resolution)
  # No stored "Resolution" (a new user): the desktop's own mode, the window
  # over the whole screen, the picture drawn at its size.
  reset_settings
  xdotool mousemove 512 384
  start_saver "$saver" /s
  wait_window
  wait_scene
  geometry=$(xdotool search --name '^minimal$' getwindowgeometry --shell | tr '\n' ' ')
  case $geometry in
    *"WIDTH=1024 HEIGHT=768"*) ;;
    *) fail "the saver window: $geometry" ;;
  esac
  xdotool key a
  code=$(wait_saver 30)
  [ "$code" = 0 ] || fail "the key gave exit $code"
  echo "Desktop: 1024 x 768 window, scene drawn, exit 0 on a key"
  ;;
editor)
  reset_settings
  # The "Playlist" value holds at most 49 characters: a short folder.
  music=$(mktemp -d /tmp/zenlith-editor.XXXXXX)
  trap 'stop_leftovers; rm -rf "$music"' EXIT
  for name in a b c d; do cp "$here/../data/conformance/l3-sin1k0db.bit" "$music/$name.mp3"; done
  folder="Z:${music//\//\\}"
  printf '%%BASE_DIR%%\\a.mp3\r\n\r\n%%BASE_DIR%%\\b.mp3\r\n\r\n' > "$music/start.lst"
  wine reg add "$key" /v Playlist /t REG_SZ /d "$folder\\start.lst" /f >/dev/null
  start_saver "$saver" /c
  wine "$driver" wait-dialog "Zenlith2 GL Settings" 60 press 1045 || fail "no settings dialog"
  rows() { wine "$driver" wait-dialog "Edit Playlist" 30 count 1018 | tr -d '\r'; }
  # The clicks are posted: the rows are counted until they match, for 20 s
  # at most.
  expect_rows() {
    local n
    for _ in $(seq 1 40); do
      n=$(rows)
      [ "$n" = "$1" ] && { echo "$2: $1 rows"; return; }
      sleep 0.5
    done
    fail "$2: $n rows, not $1"
  }
  expect_rows 0 "first opening"
  wine "$driver" wait-dialog "Edit Playlist" 30 set-text 1148 "$folder\\a.mp3" press 1 >/dev/null
  expect_rows 1 "Add with one file"
  # A folder's name and Add: the browser opens the folder.
  open_folder "$folder" "$music"
  wine "$driver" wait-dialog "Edit Playlist" 30 set-text 1148 '"b.mp3" "c.mp3" "d.mp3"' press 1 \
    >/dev/null
  expect_rows 4 "Add with three files"
  wine "$driver" wait-dialog "Edit Playlist" 30 press 120 >/dev/null
  expect_rows 5 "CD Track"
  # Key C: the question, answered No.
  wine "$driver" wait-dialog "Edit Playlist" 30 key 1018 67 >/dev/null
  question=$(wine "$driver" wait-dialog "Confirm keyboard event" 30 text press 7 | tr -d '\r') ||
    fail "no question for key C"
  [ "$question" = "Are you sure you want to delete all list items?" ] || fail "question \"$question\""
  expect_rows 5 "key C, No"
  wine "$driver" wait-dialog "Edit Playlist" 30 press 101 >/dev/null
  wine "$driver" wait-dialog "Save List As" 30 set-text 1148 "$folder\\saved.lst" press 1 \
    >/dev/null || fail "no save dialog"
  saved=$(wine "$driver" wait-dialog "Sucess!" 30 text press 1 | tr -d '\r') || fail "no message"
  [ "$saved" = "This has been set as the Zenlith playlist." ] || fail "message \"$saved\""
  printf '#n Zenlith\r\n%%BASE_DIR%%\\a.mp3\r\n\r\n%%BASE_DIR%%\\b.mp3\r\n\r\n%%BASE_DIR%%\\c.mp3\r\n\r\n%%BASE_DIR%%\\d.mp3\r\n\r\nTrack5.cda\r\n\r\n' \
    > "$work/expected.lst"
  for _ in $(seq 1 60); do
    cmp -s "$work/expected.lst" "$music/saved.lst" && break
    sleep 0.5
  done
  cp "$music/saved.lst" "$work/saved.lst" 2>/dev/null || true
  cmp "$work/expected.lst" "$work/saved.lst" || fail "Save List wrote other bytes (see $work/saved.lst)"
  grep -qxF "Playlist=$folder\\saved.lst" <(stored_values) || fail "Playlist value not set"
  echo "Save List: the file's bytes and the Playlist value"
  # Load List takes the playlist configured at program start.
  wine "$driver" wait-dialog "Edit Playlist" 30 press 129 >/dev/null
  expect_rows 2 "Load List"
  wine "$driver" wait-dialog "Edit Playlist" 30 key 1018 67 >/dev/null
  wine "$driver" wait-dialog "Confirm keyboard event" 30 press 6 >/dev/null || fail "no question"
  expect_rows 0 "key C, Yes"
  wine "$driver" wait-dialog "Edit Playlist" 30 press 103 >/dev/null
  wine "$driver" wait-dialog "Zenlith2 GL Settings" 30 press 2 >/dev/null
  code=$(wait_saver 30)
  [ "$code" = 0 ] || fail "the settings run ended with $code"
  ;;
music|music-utf8-list|music-long-path)
  # A PulseAudio server of this test with a null sink, whose monitor is
  # recorded while the saver plays a list of two MP3 files: the saver's own
  # list, or a UTF-8 .m3u8 list as VLC writes it, whose entries are named
  # beyond the ANSI code page and relative to the list's folder (the saver's
  # working folder is another), or the saver's own list at a path of 200
  # characters with spaces and letters beyond ASCII.
  start_pulse
  # Music (5.2 s, 48 kHz mono, peaks near 3300), then a 1 kHz tone (8.2 s,
  # 44.1 kHz stereo, full scale).
  if [ "$case" = music-utf8-list ]; then
    # Wine names Unix files in the locale's encoding: UTF-8, as on any desktop.
    export LC_ALL=C.UTF-8
    list=music.m3u8
    cafe=$(printf 'Caf\xc3\xa9 \xc3\x89t\xc3\xa9.mp3') nihon=$(printf '\xe6\x97\xa5\xe6\x9c\xac')
    mkdir -p "$music/$nihon"
    cp "$here/../data/conformance/l3-compl.bit" "$music/$cafe"
    cp "$here/../data/conformance/l3-sin1k0db.bit" "$music/$nihon/two.mp3"
    printf '#EXTM3U\n#EXTINF:5,Music\n%s\n#EXTINF:8,Tone\n%s\\two.mp3\n' "$cafe" "$nihon" \
      > "$music/$list"
  else
    list=music.lst
    if [ "$case" = music-long-path ]; then
      export LC_ALL=C.UTF-8
      # Folders down to a Windows path of exactly 200 characters.
      far=$(python3 - "Z:${music//\//\\}" <<'PY'
import sys
base, folder = sys.argv[1], "Test T\u00f6ne \u2013 Gapless Sweep"
while len(base + "\\" + folder + "\\a rather long folder\\music.lst") < 200:
    folder += "\\a rather long folder"
folder += "x" * (200 - len(base + "\\" + folder + "\\music.lst"))
print(folder.replace("\\", "/"))
PY
)
      mkdir -p "$music/$far"
      list="${far//\//\\}\\music.lst"
      cp "$here/../data/conformance/l3-compl.bit" "$music/$far/one.mp3"
      cp "$here/../data/conformance/l3-sin1k0db.bit" "$music/$far/two.mp3"
      printf '%%BASE_DIR%%\\one.mp3\r\n\r\n%%BASE_DIR%%\\two.mp3\r\n\r\n' > "$music/$far/music.lst"
      [ "$(printf %s "Z:${music//\//\\}\\$list" | python3 -c 'import sys; print(len(sys.stdin.read()))')" = 200 ] ||
        fail "the list's path is not 200 characters long"
    else
      cp "$here/../data/conformance/l3-compl.bit" "$music/one.mp3"
      cp "$here/../data/conformance/l3-sin1k0db.bit" "$music/two.mp3"
      printf '%%BASE_DIR%%\\one.mp3\r\n\r\n%%BASE_DIR%%\\two.mp3\r\n\r\n' > "$music/$list"
    fi
  fi
  set_music_list "$list"
  start_recording
  start_saver "$saver" /s
  wait_window
  # 13.4 s of music: done once more than 10.5 s have sounded and the last
  # two seconds were silent, within a minute.
  for _ in $(seq 1 120); do
    python3 - "$work/recording.raw" <<'PY' && break
import array, sys
data = open(sys.argv[1], "rb").read()
left = array.array("h", data[:len(data) // 4 * 4])[0::2]
sys.exit(0 if sum(1 for x in left if x) > 10.5 * 44100 and not any(left[-2 * 44100:]) else 1)
PY
    still_running || fail "the saver ended while playing"
    sleep 0.5
  done
  still_running || fail "the saver ended while playing"
  xdotool key a
  code=$(wait_saver 30)
  [ "$code" = 0 ] || fail "exit $code"
  stop_recording
  # What sounded, gaps left out (a decoder that falls behind on a loaded
  # machine leaves stretches of silence): its length, the loudness of its
  # first quarter second (the music peaks near 3300), and the peak and zero
  # crossings of its last second but a half (the tone: full scale, 2000 a
  # second).
  python3 - "$work/recording.raw" <<'PY' > "$work/figures" || true
import array, sys
data = open(sys.argv[1], "rb").read()
sound = [x for x in array.array("h", data[:len(data) // 4 * 4])[0::2] if x]
rate = 44100
if len(sound) < 2 * rate:
    print(len(sound) / rate, 0, 0, 0)
    sys.exit()
first = sound[:rate // 4]
tail = sound[-3 * rate // 2:-rate // 2]
crossings = sum(1 for a, b in zip(tail, tail[1:]) if (a < 0) != (b < 0))
print(round(len(sound) / rate, 2), max(abs(x) for x in first), max(abs(x) for x in tail),
      crossings * rate // len(tail))
PY
  read -r sounding first_peak last_peak last_crossings < "$work/figures"
  echo "sounded ${sounding} s; first peak $first_peak; last peak $last_peak, $last_crossings crossings/s"
  # 13.4 s in all; Wine returns buffers before they are heard, and the
  # player waits by the device's position, so the end of each entry sounds.
  # The quarter seconds at the ends of the entries count or not by where
  # they fall.
  python3 -c "import sys; t, f, p, z = map(float, sys.argv[1:]); sys.exit(0 if 10.5 <= t <= 13.6 and f < 20000 and p > 30000 and 1900 <= z <= 2100 else 1)" \
    "$sounding" "$first_peak" "$last_peak" "$last_crossings" ||
    fail "the sound does not match the two files in list order"
  echo "music: both files, in list order"
  ;;
missing-playlist)
  # Nothing modal while the saver runs (a box would take the focus, and the
  # saver would end): a list that does not open leaves the saver running
  # without music, until a key ends it.
  reset_settings
  set_number Resolution 2
  set_number PlayMP3 1
  wine reg add "$key" /v Playlist /t REG_SZ /d 'Z:\nowhere\missing.lst' /f >/dev/null
  start_saver "$saver" /s
  wait_window
  wait_scene
  expect_no_box "Error opening playlist"
  still_running || fail "the saver ended by itself"
  xdotool key a
  code=$(wait_saver 30)
  [ "$code" = 0 ] || fail "a missing playlist gave: $code"
  echo "missing playlist: no box, the saver runs until a key, exit 0"
  ;;
music-media)
  # Files of the system's media layer (two wave files made by sox), one
  # after the other, then an MP3 file: the player's media thread opens,
  # plays, watches and closes each (MCI refuses a device opened on another
  # thread). Each is heard, in list order; Wine's wave device, with its
  # short buffers, drops much of the sound on a loaded machine.
  # Between them a FLAC file (ffmpeg's), whose extension names no MCI
  # device: it goes to DirectShow's, which plays what the system's codecs do.
  start_pulse
  sox -n -r 44100 -c 2 -b 16 "$music/low.wav" synth 1.5 sine 440 vol 0.5
  sox -n -r 44100 -c 2 -b 16 "$music/mid.wav" synth 2.0 sine 660 vol 0.5
  ffmpeg -hide_banner -loglevel error -i "$music/mid.wav" "$music/mid.flac"
  rm "$music/mid.wav"
  sox -n -r 44100 -c 2 -b 16 "$music/high.wav" synth 2.5 sine 1760 vol 0.5
  cp "$here/../data/conformance/l3-sin1k0db.bit" "$music/tone.mp3"
  printf '%%BASE_DIR%%\\%s\r\n' low.wav mid.flac high.wav tone.mp3 > "$music/media.lst"
  set_music_list media.lst
  start_recording timed
  start_saver "$saver" /s
  wait_window
  # Done once a second of the MP3's tone (full scale) has sounded.
  for _ in $(seq 1 120); do
    python3 "$here/recording_figures.py" "$work/recording.raw" loud 1.0 && break
    still_running || fail "the saver ended while playing"
    sleep 0.5
  done
  still_running || fail "the saver ended while playing"
  xdotool key a
  code=$(wait_saver 30)
  [ "$code" = 0 ] || fail "exit $code"
  stop_recording
  python3 "$here/recording_figures.py" "$work/recording.raw" tones 440:0.2 660:0.2 1760:0.2 1000:0.2 ||
    fail "the media entries were not heard in list order"
  ;;
music-missing-entry)
  # A list whose first entry is not there: no box over the running saver
  # (it would take the focus, and the saver would end), and the next entry
  # plays.
  start_pulse
  cp "$here/../data/conformance/l3-sin1k0db.bit" "$music/two.mp3"
  printf '%%BASE_DIR%%\\gone.mp3\r\n%%BASE_DIR%%\\two.mp3\r\n' > "$music/gap.lst"
  set_music_list gap.lst
  start_recording timed
  start_saver "$saver" /s
  saver_started=$(date +%s%N)
  wait_window
  for _ in $(seq 1 120); do
    python3 "$here/recording_figures.py" "$work/recording.raw" loud 1.0 && break
    still_running || fail "the saver ended: a box took its focus?"
    sleep 0.5
  done
  still_running || fail "the saver ended: a box took its focus?"
  expect_no_box Warning
  xdotool key a
  code=$(wait_saver 30)
  [ "$code" = 0 ] || fail "exit $code"
  stop_recording
  python3 "$here/recording_figures.py" "$work/recording.raw" onset \
    $(((saver_started - recording_started) / 1000000)) ||
    fail "the entry after the missing one was not heard"
  ;;
music-no-device)
  # No sound device (Wine's audio drivers turned off): the picture goes on
  # without music, nothing modal comes up over the running saver (the
  # reason goes to the debugger's output), and a key ends it as always.
  music=$(mktemp -d /tmp/zenlith-music.XXXXXX)
  trap 'stop_leftovers; rm -rf "$music"' EXIT
  cp "$here/../data/conformance/l3-sin1k0db.bit" "$music/two.mp3"
  printf '%%BASE_DIR%%\\two.mp3\r\n' > "$music/silent.lst"
  wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /t REG_SZ /d '' /f >/dev/null
  set_music_list silent.lst
  start_saver "$saver" /s
  wait_window
  wait_scene
  # The player tries the device again each second meanwhile.
  expect_no_box "Audio playback error"
  still_running || fail "the saver ended without a sound device"
  xdotool key a
  code=$(wait_saver 30)
  [ "$code" = 0 ] || fail "exit $code"
  echo "no sound device: the saver ran without music, no box, exit 0 on a key"
  ;;
manifest)
  # The manifest as Windows reads it from the program's resources: well
  # formed, the version 6 common controls, per-monitor DPI awareness, and no
  # supported OS (which would forbid the 16-bit display modes).
  wine "$driver" manifest "$saver" > "$work/manifest.xml" || fail "no manifest resource"
  python3 - "$work/manifest.xml" <<'PY' || fail "the manifest says otherwise"
import sys
import xml.etree.ElementTree as tree
root = tree.parse(sys.argv[1]).getroot()
v1 = "{urn:schemas-microsoft-com:asm.v1}"
dependencies = [(a.get("name"), a.get("version"), a.get("publicKeyToken"))
                for a in root.iter(v1 + "assemblyIdentity")]
settings = {e.tag.split("}")[1]: (e.text or "").strip() for e in root.iter()
            if e.tag.endswith("}dpiAware") or e.tag.endswith("}dpiAwareness")}
supported = [e for e in root.iter() if e.tag.endswith("}supportedOS")]
print("dependencies:", dependencies[1:])
print("settings:", settings, "supportedOS entries:", len(supported))
ok = (("Microsoft.Windows.Common-Controls", "6.0.0.0", "6595b64144ccf1df") in dependencies
      and settings == {"dpiAware": "true/pm", "dpiAwareness": "PerMonitorV2"}
      and not supported)
sys.exit(0 if ok else 1)
PY
  # The system binds the version 6 controls for the process: Wine's loader
  # takes comctl32 from the side-by-side store.
  WINEDEBUG=+module timeout 60 wine "$saver" /x 2>&1 | tr -d '\r' |
    grep 'load_dll Found' | grep -i 'comctl32' > "$work/comctl32" || true
  grep -qi 'winsxs.*common-controls_6595b64144ccf1df_6\.' "$work/comctl32" ||
    fail "comctl32 did not come from the side-by-side store: $(cat "$work/comctl32")"
  echo "comctl32: the version 6 assembly"
  ;;
dialog-placement)
  # Every dialog opens in the middle of its owner, or of the screen when it
  # has none; a few pixels of rounding allowed.
  reset_settings
  centred() {  # dialog caption, expected reference
    local dx dy against
    read -r dx dy against < <(wine "$driver" wait-dialog "$1" 30 placement | tr -d '\r') ||
      fail "no dialog \"$1\""
    echo "$1: centre off by $dx, $dy from its $against"
    [ "$against" = "$2" ] || fail "$1 is placed against its $against, not its $2"
    [ "${dx#-}" -le 3 ] && [ "${dy#-}" -le 3 ] || fail "$1 is not centred"
  }
  start_saver "$saver" /c
  centred "Zenlith2 GL Settings" screen
  wine "$driver" wait-dialog "Zenlith2 GL Settings" 30 press 1063 >/dev/null
  centred ReadMe owner
  wine "$driver" wait-dialog ReadMe 30 press 1 >/dev/null
  wine "$driver" wait-dialog "Zenlith2 GL Settings" 30 press 1045 >/dev/null
  centred "Edit Playlist" owner
  # Entry properties of the first row (key P), owned by the editor.
  wine "$driver" wait-dialog "Edit Playlist" 30 press 120 >/dev/null
  wait_row_count 1
  wine "$driver" wait-dialog "Edit Playlist" 30 pick 1018 0 key 1018 80 >/dev/null
  centred "Entry Properties" owner
  wine "$driver" wait-dialog "Entry Properties" 30 press 2 >/dev/null
  wine "$driver" wait-dialog "Edit Playlist" 30 press 104 >/dev/null
  wine "$driver" wait-dialog "Zenlith2 GL Settings" 30 press 2 >/dev/null
  code=$(wait_saver 30)
  [ "$code" = 0 ] || fail "the settings run ended with $code"
  # Owned by the window named on the command line, off the screen's middle.
  start_host "Zenlith test owner" 300 200 400 300
  start_saver "$saver" "/c:$host_window"
  centred "Zenlith2 GL Settings" owner
  wine "$driver" wait-dialog "Zenlith2 GL Settings" 30 press 2 >/dev/null
  code=$(wait_saver 30)
  [ "$code" = 0 ] || fail "the owned settings run ended with $code"
  stop_host "Zenlith test owner"
  ;;
editor-drop-and-move)
  reset_settings
  make_music_folder a.mp3 b.mp3 c.mp3 x.mp3 y.mp3 noext
  start_saver "$saver" /c
  wine "$driver" wait-dialog "Zenlith2 GL Settings" 60 press 1045 >/dev/null || fail "no settings dialog"
  open_folder "$folder" "$music"
  wine "$driver" wait-dialog "Edit Playlist" 30 set-text 1148 '"a.mp3" "b.mp3" "c.mp3"' press 1 \
    >/dev/null
  expect_editor_rows $'1. a.mp3|0|-\n2. b.mp3|0|-\n3. c.mp3|0|-' "three files added"
  # Two files dropped along the second row go before it; the file without
  # an extension shows no icon. A drop below the last row appends.
  wine "$driver" wait-dialog "Edit Playlist" 30 drop 1018 1 "$folder\\x.mp3|$folder\\noext" \
    >/dev/null || fail "could not drop"
  expect_editor_rows $'1. a.mp3|0|-\n2. x.mp3|0|-\n3. noext|-2|-\n4. b.mp3|0|-\n5. c.mp3|0|-' \
    "two files dropped on the second row"
  wine "$driver" wait-dialog "Edit Playlist" 30 drop 1018 end "$folder\\y.mp3" >/dev/null ||
    fail "could not drop"
  expect_editor_rows $'1. a.mp3|0|-\n2. x.mp3|0|-\n3. noext|-2|-\n4. b.mp3|0|-\n5. c.mp3|0|-\n6. y.mp3|0|-' \
    "a file dropped below the last row"
  # Up moves the selected row and its focus; then, with nothing selected,
  # Up and Down leave the rows and the focus where they are.
  wine "$driver" wait-dialog "Edit Playlist" 30 pick 1018 3 press 128 >/dev/null
  expect_editor_rows $'1. a.mp3|0|-\n2. x.mp3|0|-\n3. b.mp3|0|sf\n4. noext|-2|-\n5. c.mp3|0|-\n6. y.mp3|0|-' \
    "Up with the fourth row selected"
  wine "$driver" wait-dialog "Edit Playlist" 30 pick 1018 -1 focus-row 1018 5 press 128 press 127 \
    >/dev/null
  expect_editor_rows $'1. a.mp3|0|-\n2. x.mp3|0|-\n3. b.mp3|0|-\n4. noext|-2|-\n5. c.mp3|0|-\n6. y.mp3|0|f' \
    "Up and Down without a selection"
  wine "$driver" wait-dialog "Edit Playlist" 30 press 104 >/dev/null
  wine "$driver" wait-dialog "Zenlith2 GL Settings" 30 press 2 >/dev/null
  code=$(wait_saver 30)
  [ "$code" = 0 ] || fail "the settings run ended with $code"
  ;;
editor-file-types)
  reset_settings
  make_music_folder a.mp3 b.mp3 noext
  for name in list.lst list.m3u list.m3u8 list.pls notes.txt sound.wav; do echo x > "$music/$name"; done
  start_saver "$saver" /c
  wine "$driver" wait-dialog "Zenlith2 GL Settings" 60 press 1045 >/dev/null || fail "no settings dialog"
  types=$(wine "$driver" wait-dialog "Edit Playlist" 30 items 1136 | tr -d '\r' | paste -sd '|')
  [ "$types" = "Music files|Playlists|All files" ] || fail "file types \"$types\""
  echo "file types: $types"
  # What the browser lists under each type (the patterns at work), once
  # its list has followed the choice.
  shown() {
    wine "$driver" wait-dialog "Edit Playlist" 30 files | tr -d '\r' | sort | paste -sd ' '
  }
  open_folder "$folder" "$music"
  for expected in "0:a.mp3 b.mp3 sound.wav" "1:list.lst list.m3u list.m3u8 list.pls notes.txt" \
                  "2:a.mp3 b.mp3 list.lst list.m3u list.m3u8 list.pls noext notes.txt sound.wav"; do
    wine "$driver" wait-dialog "Edit Playlist" 30 select 1136 "${expected%%:*}" >/dev/null
    for _ in $(seq 1 60); do
      got=$(shown)
      [ "$got" = "${expected#*:}" ] && break
      sleep 0.5
    done
    [ "$got" = "${expected#*:}" ] || fail "type ${expected%%:*} lists \"$got\""
    echo "type ${expected%%:*}: $got"
  done
  wine "$driver" wait-dialog "Edit Playlist" 30 press 104 >/dev/null
  wine "$driver" wait-dialog "Zenlith2 GL Settings" 30 press 2 >/dev/null
  code=$(wait_saver 30)
  [ "$code" = 0 ] || fail "the settings run ended with $code"
  ;;
preview|preview-closed)
  # "/p HWND" as the system's screen-saver settings run it: the scene in a
  # child window over the 152 x 112 client area of the given window, until
  # that window goes (preview) or the child is closed (preview-closed).
  reset_settings
  start_host "Zenlith preview" 200 200 152 112
  started=$(date +%s%N)
  start_saver "$saver" /p "$host_window"
  child=$(wine "$driver" wait-child "Zenlith preview" 30 | tr -d '\r') || fail "no preview window"
  [ "$child" = "child 152x112" ] || fail "the preview window is not over the client area: $child"
  # Polled with time to spare for a loaded machine; the time is printed.
  read -r ms mean colours < <(wait_preview_picture 30 152x112 "$started") ||
    fail "no picture in the preview"
  echo "preview: $child, a picture $ms ms after the start (mean brightness $mean, $colours colours)"
  still_running || fail "the preview ended by itself"
  if [ "$case" = preview ]; then
    stop_host "Zenlith preview"
    code=$(wait_saver 30)
    [ "$code" = 0 ] || fail "the preview gave $code when its window went"
    echo "window gone: exit 0"
  else
    wine "$driver" close-child "Zenlith preview" || fail "could not close the preview"
    code=$(wait_saver 30)
    [ "$code" = 0 ] || fail "the preview gave $code when closed"
    echo "preview closed: exit 0"
    grep -qx gone <(tr -d '\r' < "$work/host") && fail "the host window went with the preview"
    stop_host "Zenlith preview"
  fi
  ;;
*)
  fail "unknown case $case"
  ;;
esac
