#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test, then says how long the build and the tests took.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
build="$top/build/test"
# Compiles: one job per core the run may use, but no more than the memory
# holds (a sanitized compile or link takes up to about 1.5 GB). Tests: two
# per core, since a test waits for the programs it starts and for their
# files, but again no more than the memory holds (about 0.75 GB each).
cores=$(nproc)
mem_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
bounded() { # wanted, kB per job
  local n=$1
  if [ "${mem_kb:-0}" -gt 0 ]; then
    local by_memory=$((mem_kb / $2))
    [ "$by_memory" -lt 1 ] && by_memory=1
    [ "$by_memory" -lt "$n" ] && n=$by_memory
  fi
  echo "$n"
}
jobs=$(bounded "$cores" 1500000)
test_jobs=$(bounded $((2 * cores)) 750000)
started=$SECONDS
# Warnings fail the build (QOV_WERROR). The optimiser finds some kinds
# (bounds, truncation, overlap) only above -O0, which this build does not
# see: those are checked by building optimised (see the README).
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQOV_SANITIZE=ON -DQOV_TESTS=ON -DQOV_WERROR=ON
cmake --build "$build" -j "$jobs"
built=$SECONDS
cd "$build"
status=0
ctest --output-on-failure -j "$test_jobs" "$@" || status=$?
now=$SECONDS
printf 'build: %d min %02d s (%d jobs), tests: %d min %02d s (%d jobs)\n' \
  $(((built - started) / 60)) $(((built - started) % 60)) "$jobs" \
  $(((now - built) / 60)) $(((now - built) % 60)) "$test_jobs"
exit "$status"
