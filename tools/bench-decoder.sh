#!/usr/bin/env bash
# Decoder speed on three test signals made here with sox and encoded with lame
# and twolame (kept out of the repository: the generator is this script), five
# minutes of audio each: Layer III 44.1 kHz stereo 192 kbit/s, Layer II
# 256 kbit/s, Layer III 22.05 kHz 64 kbit/s.
#
# Prints, per signal, the speed in multiples of real time (zenlith-decode
# --bench, one core). Given a previous build, it also prints the CPU time of a
# whole decode to a file (user + system, median of RUNS runs of each build,
# taken in turns so that both see the same machine) and the ratio new / old:
# a ratio holds on a busy machine where an absolute time does not.
#
# usage: bench-decoder.sh [--runs N] [--baseline REV | --against OLD_DECODE]
#                         [ZENLITH_DECODE] [WORK_DIR]
#   --baseline REV   build commit REV (cmake preset native, in a worktree of
#                    its own under WORK_DIR) and compare against it
#   --against EXE    compare against that zenlith-decode
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runs=7
baseline=
old=
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --baseline) baseline=$2; shift 2 ;;
    --against) old=$2; shift 2 ;;
    -h|--help) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) break ;;
  esac
done
decode=${1:-$here/build/native/tools/zenlith-decode}
work=${2:-$here/build/bench}
mkdir -p "$work"
seconds=300

if [ ! -f "$work/l3-22k-64.mp3" ]; then
  # Music-like test signal: chords of sines over pink noise.
  sox -n -r 44100 -c 2 -b 16 "$work/signal-44k.wav" synth $seconds sine 220 sine 277 \
      sine 330 pinknoise remix 1,2,3,4 1,2,3,4 gain -n -3 2>/dev/null
  sox "$work/signal-44k.wav" -r 22050 "$work/signal-22k.wav"
  lame --quiet -b 192 "$work/signal-44k.wav" "$work/l3-44k-192.mp3"
  twolame --quiet -b 256 "$work/signal-44k.wav" "$work/l2-44k-256.mp2"
  lame --quiet -b 64 "$work/signal-22k.wav" "$work/l3-22k-64.mp3"
  rm -f "$work/signal-44k.wav" "$work/signal-22k.wav"
fi

if [ -n "$baseline" ]; then
  rev=$(git -C "$here" rev-parse --short "$baseline")
  tree=$work/baseline-$rev
  if [ ! -x "$tree/build/native/tools/zenlith-decode" ]; then
    [ -d "$tree" ] || git -C "$here" worktree add --detach "$tree" "$rev" >/dev/null
    cmake --preset native -S "$tree" -DZENLITH_BUILD_TESTS=OFF >/dev/null
    cmake --build "$tree/build/native" --target zenlith-decode -j"$(nproc)" >/dev/null
  fi
  old=$tree/build/native/tools/zenlith-decode
fi

# CPU seconds (user + system) of one decode to a file.
cpu_time() {
  local TIMEFORMAT='%3U %3S'
  { time "$1" "$2" --raw "$work/out.pcm" 2>/dev/null; } 2> "$work/time.txt"
  awk '{ printf "%.3f\n", $1 + $2 }' "$work/time.txt"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for file in l3-44k-192.mp3 l2-44k-256.mp2 l3-22k-64.mp3; do
  speed=$("$decode" "$work/$file" --bench 2>/dev/null | sed -n 's/.*: \([0-9]*x\) real time.*/\1/p')
  if [ -z "$old" ]; then
    printf '%-16s %6s real time\n' "$file" "$speed"
    continue
  fi
  : > "$work/new.txt"
  : > "$work/old.txt"
  for _ in $(seq "$runs"); do
    cpu_time "$old" "$work/$file" >> "$work/old.txt"
    cpu_time "$decode" "$work/$file" >> "$work/new.txt"
  done
  new_cpu=$(median < "$work/new.txt")
  old_cpu=$(median < "$work/old.txt")
  ratio=$(awk -v n="$new_cpu" -v o="$old_cpu" 'BEGIN { printf "%.2f", n / o }')
  printf '%-16s %6s real time; CPU time %.3f s against %.3f s: ratio %s\n' \
         "$file" "$speed" "$new_cpu" "$old_cpu" "$ratio"
done
rm -f "$work/out.pcm" "$work/time.txt" "$work/new.txt" "$work/old.txt"
