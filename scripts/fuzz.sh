#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (in build/fuzz, every
# library instrumented and checked by AddressSanitizer and UBSan) and runs
# each for the given time, going on after a finding.
#
#   scripts/fuzz.sh [SECONDS [TARGET...]]     (default: 60 seconds, all targets)
#
# Targets: fuzz_state_loader (the simulator's state loader), fuzz_command_line
# (the scanner and both grammars), fuzz_firmware_answers (firmware answers
# walked by libambrisol and the data layer), fuzz_enclosure_answers (SES
# pages and SAF-TE buffers walked by ombrix's management library). Findings (crash-*, leak-*,
# oom-*, timeout-*) go to build/fuzz/findings/TARGET, the corpus grows in
# build/fuzz/corpus/TARGET; a summary line per target gives the executions
# run and the findings. QOV_FUZZ_JOBS bounds the build's jobs (default: one
# per core).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_state_loader fuzz_command_line fuzz_firmware_answers fuzz_enclosure_answers)

"$top/scripts/deps.sh"
fuzzer_runtime() { clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null | grep -q / && [ -f "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)" ]; }
if ! command -v clang++ >/dev/null || ! fuzzer_runtime; then
  echo "installing: clang libclang-rt-dev"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y --no-install-recommends clang libclang-rt-dev ||
    { $sudo apt-get update && $sudo apt-get install -y --no-install-recommends clang libclang-rt-dev; }
fi

build="$top/build/fuzz"
jobs=${QOV_FUZZ_JOBS:-$(nproc)}
# The build's output goes to standard error, so that a failed build shows
# why; standard output has the summary lines alone.
if ! CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOV_TESTS=OFF \
  -DQOV_FUZZ=ON >&2; then
  echo "fuzz.sh: configuring $build failed (above)" >&2
  exit 1
fi
if ! cmake --build "$build" -j "$jobs" --target "${targets[@]}" >&2; then
  echo "fuzz.sh: building ${targets[*]} failed (above)" >&2
  exit 1
fi

# The fuzzers' own simulated system (the firmware target asks the platform
# for the host version).
export QOV_SIM_STATE="$build/sim/system.json"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}

# A new corpus starts from the seeds the test build runs each target on
# (tests/fuzz/CMakeLists.txt): the target's seed folder, and for the state
# loader the bundled default system.
seed() {
  local target=$1 dir=$2
  [ -n "$(ls -A "$dir")" ] && return
  cp "$top/tests/fuzz/seeds/$target/"* "$dir/"
  [ "$target" = fuzz_state_loader ] && cp "$top/platform/hwsim/fixtures/default-system.json" "$dir/"
  return 0
}

# Logs the code under test writes land in the build directory.
cd "$build"
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  seed "$target" "$corpus"
  log="$build/$target.log"
  dict=()
  [ "$target" = fuzz_state_loader ] && dict=(-dict="$top/tests/fuzz/state.dict")
  # Fork mode goes on after crashes, leaks, out-of-memory and time-outs.
  "$build/fuzz/$target" "$corpus" "${dict[@]}" -max_total_time="$seconds" -fork=1 -ignore_crashes=1 -ignore_ooms=1 \
    -ignore_timeouts=1 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 -artifact_prefix="$findings/" \
    >"$log" 2>&1 || true
  executions=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  found=$(ls "$findings" | wc -l)
  echo "$target: ${executions:-0} executions in ${seconds} s, ${found} findings in $findings (log $log)"
done
