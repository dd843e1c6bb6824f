#!/usr/bin/env bash
# The whole test suite: installs what it needs, builds the native, sanitizer,
# fuzz and Windows builds, and runs every test group.
# ZENLITH_FUZZ_SECONDS (default 60) sets how long each fuzz target runs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
fuzz_seconds=${ZENLITH_FUZZ_SECONDS:-60}

bash tools/install-deps.sh

summary=()
run_ctest() {  # name, preset/build dir, extra ctest args...
  local name=$1 dir=$2
  shift 2
  local log=$root/build/ctest-$name.log
  local status=0
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" --no-tests=error "$@" 2>&1 | tee "$log" || status=$?
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$log" | tail -n 1 || true)
  summary+=("$name: ${line:-no result}")
  [ $status -eq 0 ] || failed=1
}
failed=0

echo "== Windows cross build"
cmake --preset mingw >/dev/null
cmake --build --preset mingw -j"$jobs"

echo "== Native build"
cmake --preset native -DZENLITH_WINDOWS_TOOLS_DIR="$root/build/mingw/tools" >/dev/null
cmake --build --preset native -j"$jobs"
bash tools/start-services.sh
run_ctest native build/native

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_ctest asan build/asan -LE 'wine-integration|benchmark'

if [ -f tests/CMakeLists.txt ] && grep -q ZENLITH_TSAN CMakeLists.txt && \
   grep -rqs 'LABELS tsan\|LABEL tsan' tests; then
  echo "== ThreadSanitizer build"
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan -j"$jobs"
  TSAN_OPTIONS=halt_on_error=1 run_ctest tsan build/tsan -L tsan
fi

echo "== Fuzz targets, ${fuzz_seconds} s each"
cmake --preset fuzz -DZENLITH_FUZZ_SECONDS="$fuzz_seconds" >/dev/null
cmake --build --preset fuzz -j"$jobs"
run_ctest fuzz build/fuzz -L fuzz

echo
echo "== Summary"
printf '%s\n' "${summary[@]}"
passed_total=0
failed_total=0
for line in "${summary[@]}"; do
  if [[ $line =~ ([0-9]+)%\ tests\ passed,\ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
    failed_total=$((failed_total + BASH_REMATCH[2]))
    passed_total=$((passed_total + BASH_REMATCH[3] - BASH_REMATCH[2]))
  fi
done
echo "all: $passed_total passed, $failed_total failed"
exit $failed
