#!/usr/bin/env bash
# The whole suite (.ci/run) several times in a row, each run in a fresh clone,
# on a machine loaded with busy loops, as a test of the suite's steadiness:
# prints each run's time and result, and keeps the log of every run.
#
# usage: tools/loaded-runs.sh [-n RUNS] [--busy PER_CORE] [--source REPO]
#                             [--work DIR]
#   -n RUNS          how many runs (default 10)
#   --busy PER_CORE  busy loops per processor while the runs go (default 2;
#                    0 for none)
#   --source REPO    what to clone (default: this repository; its committed
#                    HEAD is what runs)
#   --work DIR       where the clones and logs go (default /tmp/zenlith-runs);
#                    a run that passed has its clone removed, one that failed
#                    keeps it
# Exits 0 when every run passed.
set -euo pipefail
runs=10
busy=2
source=$(cd "$(dirname "$0")/.." && pwd)
work=/tmp/zenlith-runs
while [ $# -gt 0 ]; do
  case $1 in
    -n) runs=$2; shift 2 ;;
    --busy) busy=$2; shift 2 ;;
    --source) source=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
mkdir -p "$work"

loops=()
stop_loops() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
  loops=()
}
trap stop_loops EXIT
trap 'exit 130' INT TERM
for _ in $(seq $((busy * $(nproc)))); do
  (while :; do :; done) &
  loops+=($!)
done
echo "$runs runs of the suite, each in a fresh clone of $source, with ${#loops[@]} busy loops" \
     "on $(nproc) processors; logs in $work"

passed=0
for i in $(seq "$runs"); do
  clone=$work/run-$i
  rm -rf "$clone"
  git clone --quiet "$source" "$clone"
  started=$SECONDS
  status=0
  (cd "$clone" && bash .ci/run) > "$work/run-$i.log" 2>&1 < /dev/null || status=$?
  took=$((SECONDS - started))
  summary=$(grep -E '^all: ' "$work/run-$i.log" | tail -n 1 || true)
  if [ $status -eq 0 ]; then
    passed=$((passed + 1))
    printf 'run %2d: passed in %4d s (%s)\n' "$i" "$took" "${summary:-no summary}"
    rm -rf "$clone"
  else
    printf 'run %2d: FAILED in %4d s (%s); log %s\n' "$i" "$took" "${summary:-no summary}" \
           "$work/run-$i.log"
    grep -E 'FAILED' "$work/run-$i.log" | sed 's/^/    /'
    # The tests that failed, from each tree's log.
    grep -h -A 30 'The following tests FAILED' "$clone"/build/logs/*.log 2>/dev/null |
      grep -E '^[[:space:]]+[0-9]+ - ' | sed 's/^[[:space:]]*/      /' || true
  fi
done
echo "$passed of $runs runs passed"
[ "$passed" -eq "$runs" ]
