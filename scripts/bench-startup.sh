#!/usr/bin/env bash
# Start-up benchmark (not a test): the time of `quendix /call show J` on a
# simulated system against a program that only starts and loads
# libambrisol.so, measured in pairs in one run so that the machine's load
# weighs on both alike. Systems: the bundled default, and the default's
# first controller with 24 and with 240 drives.
#
#   scripts/bench-startup.sh [PAIRS]      (default 15 pairs per system)
#
# Builds an optimised tree in build/bench (QOV_BENCH_BUILD names another
# build directory to measure instead, which must hold bin/quendix).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
pairs=${1:-15}
build=${QOV_BENCH_BUILD:-}
if [ -z "$build" ]; then
  "$top/scripts/deps.sh"
  build="$top/build/bench"
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOV_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target quendix-all quendix >/dev/null
fi
bin="$build/bin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -O2 -o "$work/load-baseline" "$top/scripts/bench/LoadBaseline.cpp" -ldl
c++ -O2 -std=c++20 -o "$work/make-system" "$top/scripts/bench/MakeSystem.cpp"
export QOV_SIM_STATE="$work/system.json"

now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Prints "baseline-ms quendix-ms" (medians of the pairs).
measure() {
  local base=() tool=() t
  # The exit status is the report's (a command not built yet fails); the
  # run must have reached the controllers.
  (cd "$bin" && ./quendix /call show J || true) | grep -q '"Controller" : 0' || { echo "quendix did not run" >&2; exit 1; }
  "$work/load-baseline" "$bin/libambrisol.so"
  for ((i = 0; i < pairs; i++)); do
    t=$(now); "$work/load-baseline" "$bin/libambrisol.so"; base+=($(($(now) - t)))
    t=$(now); (cd "$bin" && exec ./quendix /call show J >/dev/null) || true; tool+=($(($(now) - t)))
  done
  local b q
  b=$(printf '%s\n' "${base[@]}" | median)
  q=$(printf '%s\n' "${tool[@]}" | median)
  awk -v b="$b" -v q="$q" 'BEGIN { printf "%.2f %.2f\n", b / 1e6, q / 1e6 }'
}

report() {
  local name=$1 b=$2 q=$3
  awk -v n="$name" -v b="$b" -v q="$q" 'BEGIN { printf "%-22s baseline %7.2f ms  quendix %8.2f ms  ratio %6.2f\n", n, b, q, q / b }'
}

"$bin/qov-sim" reset
read -r b0 q0 < <(measure)
report "default system" "$b0" "$q0"

"$bin/qov-sim" default-fixture | "$work/make-system" 24 > "$work/d24.json"
"$bin/qov-sim" reset "$work/d24.json"
read -r b24 q24 < <(measure)
report "24 drives" "$b24" "$q24"

"$bin/qov-sim" default-fixture | "$work/make-system" 240 > "$work/d240.json"
"$bin/qov-sim" reset "$work/d240.json"
read -r b240 q240 < <(measure)
report "240 drives" "$b240" "$q240"

awk -v a="$q24" -v b="$q240" 'BEGIN { printf "240 drives take %.2f times as long as 24 drives\n", b / a }'
