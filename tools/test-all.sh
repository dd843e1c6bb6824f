#!/usr/bin/env bash
# The whole test suite, as CI runs it: installs what it needs, builds the
# Windows cross build and the native, sanitizer (with the fuzz targets) and
# ThreadSanitizer trees, and runs every test group but the benchmarks
# (tools/bench.sh runs those), in three chains of build and tests: native;
# sanitizer and fuzz; Windows, then ThreadSanitizer. With eight processors or
# more the chains run side by side, below that one after the other, so that
# the display tests have the machine to themselves.
# Every server a test starts (Xvfb, Wine, PulseAudio) is its own and ends
# with it.
#   ZENLITH_FUZZ_SECONDS  how long each fuzz target runs (default 60)
#   ZENLITH_JOBS          processors to use (default: all of them)
# Each chain's output is in build/logs/; the console gets a line per step.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${ZENLITH_JOBS:-$(nproc)}
fuzz_seconds=${ZENLITH_FUZZ_SECONDS:-60}
logs=$root/build/logs
begin=$SECONDS

bash tools/install-deps.sh
rm -rf "$logs"
mkdir -p "$logs"

# Side by side, the native and sanitizer builds, whose tests are the longest,
# run at full width and the Windows and ThreadSanitizer builds at half width.
if [ "$jobs" -ge 8 ]; then
  side_by_side=1
  minor_jobs=$(((jobs + 1) / 2))
else
  side_by_side=0
  minor_jobs=$jobs
fi

# step CHAIN NAME COMMAND...: one step of a chain, its output appended to the
# chain's log; says how it went and how long it took.
step() {
  local chain=$1 name=$2 started=$SECONDS status=0
  shift 2
  echo "== $name" >>"$logs/$chain.log"
  "$@" >>"$logs/$chain.log" 2>&1 || status=$?
  if [ $status -eq 0 ]; then
    printf '%-28s done in %4d s\n' "$name" $((SECONDS - started))
  else
    printf '%-28s FAILED after %d s (build/logs/%s.log)\n' "$name" $((SECONDS - started)) "$chain"
  fi
  return $status
}

build() {  # PRESET [CMAKE_BUILD_ARGUMENT...]
  local preset=$1
  shift
  if [ "$preset" = asan ] || [ "$preset" = native ]; then
    cmake --build --preset "$preset" -j"$jobs" "$@"
  else
    cmake --build --preset "$preset" -j"$minor_jobs" "$@"
  fi
}

run_tests() {  # TREE [CTEST_ARGUMENT...]
  local tree=$1
  shift
  ctest --test-dir "build/$tree" --output-on-failure -j"$jobs" --no-tests=error "$@"
}

# The chains run in subshells of their own: their settings stay theirs. The
# native tests need the Windows build (the Wine tests), which the other
# chain makes first and marks done or failed.
windows_mark=$logs/windows-build
native_chain() (
  step native "native build" build native || exit 1
  while [ ! -e "$windows_mark.done" ] && [ ! -e "$windows_mark.failed" ]; do sleep 1; done
  [ -e "$windows_mark.done" ] || { echo "no Windows build: no native tests" >>"$logs/native.log"; exit 1; }
  step native "native tests" run_tests native -LE benchmark
)

asan_chain() (
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  step asan "sanitizer build" build asan &&
    step asan "sanitizer and fuzz tests" run_tests asan -LE 'wine-integration|benchmark'
)

windows_and_tsan_chain() (
  if step tsan "Windows cross build" build mingw; then
    touch "$windows_mark.done"
  else
    touch "$windows_mark.failed"
    exit 1
  fi
  export TSAN_OPTIONS=halt_on_error=1
  step tsan "ThreadSanitizer build" build tsan --target zenlith_tsan_tests &&
    step tsan "ThreadSanitizer tests" run_tests tsan -L tsan
)

configure() {  # PRESET [CMAKE_ARGUMENT...]
  cmake --preset "$@" >>"$logs/configure.log" 2>&1 || {
    tail -n 40 "$logs/configure.log"
    echo "configuring $1 failed (build/logs/configure.log)"
    exit 1
  }
}

echo "== Configuring"
configure mingw
configure native -DZENLITH_WINDOWS_TOOLS_DIR="$root/build/mingw/tools"
configure asan -DZENLITH_FUZZ_SECONDS="$fuzz_seconds"
configure tsan

failed=()
chains=(native asan tsan)
if [ $side_by_side -eq 1 ]; then
  echo "== Building and testing, three chains side by side ($jobs processors)"
  native_chain & pids=($!)
  asan_chain & pids+=($!)
  windows_and_tsan_chain & pids+=($!)
  for i in 0 1 2; do
    wait "${pids[$i]}" || failed+=("${chains[$i]}")
  done
else
  echo "== Building and testing, one chain after the other ($jobs processors)"
  windows_and_tsan_chain || failed+=(tsan)
  native_chain || failed+=(native)
  asan_chain || failed+=(asan)
fi

echo
echo "== Summary"
passed_total=0
failed_total=0
for chain in native asan tsan; do
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$logs/$chain.log" | tail -n 1 || true)
  echo "$chain: ${line:-no result}"
  if [[ $line =~ ([0-9]+)%\ tests\ passed,\ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
    failed_total=$((failed_total + BASH_REMATCH[2]))
    passed_total=$((passed_total + BASH_REMATCH[3] - BASH_REMATCH[2]))
  fi
done
for chain in "${failed[@]}"; do
  echo
  echo "== The end of build/logs/$chain.log"
  tail -n 40 "$logs/$chain.log"
done
echo "all: $passed_total passed, $failed_total failed, in $((SECONDS - begin)) s"
[ ${#failed[@]} -eq 0 ]
