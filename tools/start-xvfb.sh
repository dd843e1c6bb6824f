#!/usr/bin/env bash
# Starts the virtual X display the saver's integration tests draw on: Xvfb on
# display :93, 1024x768 at 24 bits, unless it already runs. Safe to run more
# than once and from several tests at a time. The tests use DISPLAY=:93.
set -euo pipefail
display=${ZENLITH_TEST_DISPLAY:-93}
socket=/tmp/.X11-unix/X$display
lock=/tmp/.X$display-lock

running() {
  [ -S "$socket" ] && [ -f "$lock" ] && kill -0 "$(tr -d ' ' <"$lock")" 2>/dev/null
}

exec 9>"/tmp/zenlith-xvfb-$display.lock"
flock -w 60 9
if running; then
  exit 0
fi
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed (tools/install-deps.sh installs it)" >&2
  exit 1
fi
# Detached from this shell, so that it outlives the caller.
setsid Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp -noreset \
  >"/tmp/zenlith-xvfb-$display.log" 2>&1 < /dev/null 9>&- &
for _ in $(seq 1 100); do
  running && exit 0
  sleep 0.1
done
echo "Xvfb :$display did not start; see /tmp/zenlith-xvfb-$display.log" >&2
exit 1
