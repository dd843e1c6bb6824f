#!/usr/bin/env bash
# The speed figures: builds the native tree and runs every benchmark (CTest
# label benchmark) one at a time, each printing its figures. Nothing here
# passes or fails on time; the test suite (tools/test-all.sh) leaves them out.
# usage: tools/bench.sh [CTEST_ARGUMENT...], e.g. tools/bench.sh -R decoder
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native -j"${ZENLITH_JOBS:-$(nproc)}"
exec ctest --test-dir build/native -L benchmark -j1 --no-tests=error --verbose "$@"
