#!/usr/bin/env bash
# The failed-request sweep: builds an optimised tree of its own (build/sweep,
# no sanitizers) and replays the end-to-end cases, failing the simulated
# hardware's requests one at a time from a snapshot of each step (see
# tests/sweep/FailedRequestSweep.cpp). Not part of the test run.
#
#   scripts/sweep.sh [--cases REGEX] [--only changes|displays] [--workers N]
#                    [--no-errno] [--results FILE] [--runs FILE]
#   scripts/sweep.sh --snapshot CASE STEP DIR [HOOK]
#
# --cases sweeps only the cases whose names the pattern finds, --only only
# the steps that change something or only those that do not, --workers
# runs that many at once (default: one per core), --no-errno fails with
# errno EIO only the driver calls (by default every request is failed with
# it too). --runs makes again only the runs a results file of an earlier
# sweep lists (by case, step, phase and hook), of the cases it names (and
# --cases finds); each listed run the sweep no longer makes (its step or
# request gone) is said on standard error, with their count. The table of outcomes and the runs to look at go
# to standard output, progress to standard error, every run as a JSON line
# to build/sweep/sweep-results.jsonl (or FILE). The copies live under one
# folder in TMPDIR (default: /dev/shm when it can be written, else /tmp),
# removed at the end and on Ctrl-C. --snapshot leaves the system as step STEP
# of CASE finds it in DIR, with HOOK first in its status hooks, and prints
# the command line that runs the step there by hand (its standard input fed
# from DIR/stdin, or /dev/null for a step that reads none).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
build="$top/build/sweep"
# One compile job per core, but no more than the memory holds (an
# optimised compile takes up to about 1 GB); QOV_SWEEP_JOBS sets it.
cores=$(nproc)
mem_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
jobs=$cores
if [ "${mem_kb:-0}" -gt 0 ]; then
  by_memory=$((mem_kb / 1000000))
  [ "$by_memory" -lt 1 ] && by_memory=1
  [ "$by_memory" -lt "$jobs" ] && jobs=$by_memory
fi
jobs=${QOV_SWEEP_JOBS:-$jobs}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOV_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs" --target qov_failed_request_sweep >/dev/null
# The runs' many small files are cheapest in memory.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
[ "${1:-}" = --snapshot ] && exec "$build/tests/qov_failed_request_sweep" "$@"
results="$build/sweep-results.jsonl"
for arg in "$@"; do
  [ "$arg" = --results ] && results=""
done
exec "$build/tests/qov_failed_request_sweep" ${results:+--results "$results"} "$@"
