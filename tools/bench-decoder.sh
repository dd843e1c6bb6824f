#!/usr/bin/env bash
# Decoder speed in multiples of real time, single-threaded, on test signals
# made here with sox and encoded with lame and twolame (kept out of the
# repository: the generator is this script).
# usage: bench-decoder.sh [ZENLITH_DECODE] [WORK_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
decode=${1:-$here/build/native/tools/zenlith-decode}
work=${2:-$here/build/bench}
mkdir -p "$work"
if [ ! -f "$work/l3-44k-192.mp3" ]; then
  # Music-like test signal: chords of sines over pink noise, 30 s.
  sox -n -r 44100 -c 2 -b 16 "$work/signal-44k.wav" synth 30 sine 220 sine 277 sine 330 \
      pinknoise remix 1,2,3,4 1,2,3,4 gain -n -3 2>/dev/null
  sox "$work/signal-44k.wav" -r 22050 "$work/signal-22k.wav"
  lame --quiet -b 192 "$work/signal-44k.wav" "$work/l3-44k-192.mp3"
  lame --quiet -b 64 "$work/signal-22k.wav" "$work/l3-22k-64.mp3"
  twolame --quiet -b 256 "$work/signal-44k.wav" "$work/l2-44k-256.mp2"
fi
for file in l3-44k-192.mp3 l2-44k-256.mp2 l3-22k-64.mp3; do
  "$decode" "$work/$file" --bench 2>/dev/null
done
