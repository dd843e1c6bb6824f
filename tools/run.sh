#!/usr/bin/env bash
# Runs the product. For now: builds the decoder and decodes a bundled stream.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native -j"$(nproc)" --target zenlith-decode
mkdir -p build/out
out=$PWD/build/out/l3-hecommon.wav
build/native/tools/zenlith-decode tests/data/conformance/l3-hecommon.bit -o "$out"
echo "Decoded audio written to $out"
