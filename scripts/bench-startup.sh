#!/usr/bin/env bash
# Start-up benchmark (not a test): how long quendix takes against the floor,
# a program that starts, reads the simulated system's state file, parses it
# with the same JSON library and loads libambrisol.so. Measured on the
# bundled default system and on systems of 24 and 240 drives (made by
# scripts/bench/MakeSystem.cpp from the default's first controller):
# "/call show J" on each, and "/c0 show all J" of the 240-drive controller.
#
#   scripts/bench-startup.sh [-r ROUNDS] [BUILD-DIR ...]
#
# ROUNDS (at least 21, default 21) is the number of timed runs of each
# variant. Without BUILD-DIR an optimised tree is built in build/bench (with
# QOV_BENCH_JOBS jobs, default 4) and measured; with one or more, each
# (which must hold bin/quendix) is measured in the same rounds, so that an
# older and a newer build can be compared under the same load. A small
# runner of our own times whole processes (fork, exec, wait) and runs every
# variant round-robin, so that a change of the machine's load weighs on all
# alike; the figures are medians. The ratio is quendix's median over the
# floor's median on the same system.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
rounds=21
if [ "${1:-}" = "-r" ]; then
  rounds=${2:?-r needs a number of rounds}
  shift 2
fi
case "$rounds" in
  '' | *[!0-9]*) echo "bench-startup: ROUNDS must be a number" >&2; exit 2 ;;
esac
if [ "$rounds" -lt 21 ]; then
  echo "bench-startup: at least 21 rounds" >&2
  exit 2
fi
builds=("$@")
if [ ${#builds[@]} -eq 0 ]; then
  "$top/scripts/deps.sh"
  build="$top/build/bench"
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOV_TESTS=OFF >/dev/null
  cmake --build "$build" -j "${QOV_BENCH_JOBS:-4}" --target quendix-all quendix qov-sim >/dev/null
  builds=("$build")
fi
for b in "${builds[@]}"; do
  [ -x "$b/bin/quendix" ] && [ -x "$b/bin/qov-sim" ] || { echo "bench-startup: $b/bin holds no quendix and qov-sim" >&2; exit 2; }
done
bin=$(cd "${builds[0]}/bin" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -O2 -std=c++20 -o "$work/bench-runner" "$top/scripts/bench/BenchRunner.cpp"
c++ -O2 -std=c++20 -o "$work/load-floor" "$top/scripts/bench/LoadFloor.cpp" -ldl
c++ -O2 -std=c++20 -o "$work/make-system" "$top/scripts/bench/MakeSystem.cpp"

# The systems, each in a state file of its own.
QOV_SIM_STATE="$work/default.json" "$bin/qov-sim" reset >/dev/null
"$bin/qov-sim" default-fixture | "$work/make-system" 24 > "$work/d24-fixture.json"
"$bin/qov-sim" default-fixture | "$work/make-system" 240 > "$work/d240-fixture.json"
QOV_SIM_STATE="$work/d24.json" "$bin/qov-sim" reset "$work/d24-fixture.json" >/dev/null
QOV_SIM_STATE="$work/d240.json" "$bin/qov-sim" reset "$work/d240-fixture.json" >/dev/null

# name, system, quendix command words
cases=(
  "default|default|/call show J"
  "d24|d24|/call show J"
  "d240|d240|/call show J"
  "d240all|d240|/c0 show all J"
)
variants="$work/variants"
: > "$variants"
for sys in default d24 d240; do
  printf 'floor-%s\t%s\t%s\t%s\t%s\n' "$sys" "$bin" "$work/$sys.json" "$work/load-floor" "$bin/libambrisol.so" >> "$variants"
done
for ((i = 0; i < ${#builds[@]}; i++)); do
  dir=$(cd "${builds[$i]}/bin" && pwd)
  # Every build runs on copies of its own: builds of different versions may
  # keep what they generate beside a state differently, and would otherwise
  # redo it whenever they take turns.
  for sys in default d24 d240; do cp "$work/$sys.json" "$work/q$i-$sys.json"; done
  for c in "${cases[@]}"; do
    IFS='|' read -r name sys words <<< "$c"
    read -ra argv <<< "$words"
    line=$(printf '%s\t' "q$i-$name" "$dir" "$work/q$i-$sys.json" "$dir/quendix" "${argv[@]}")
    printf '%s\n' "${line%$'\t'}" >> "$variants"
    # The run must reach the controllers. Its exit status is not asked: the
    # adapters of the built-in libraries answer "Un-supported command" until
    # their command processors exist, which fails a run over all controllers.
    (cd "$dir" && QOV_SIM_STATE="$work/q$i-$sys.json" ./quendix "${argv[@]}") > "$work/out" || true
    grep -q '"Controller" : 0' "$work/out" ||
      { echo "bench-startup: ${builds[$i]}: quendix $words did not report the controllers" >&2; exit 1; }
  done
done

"$work/bench-runner" "$rounds" "$variants" > "$work/results"
median() { awk -v n="$1" '$1 == n { print $2 }' "$work/results"; }
echo "medians of $rounds rounds (ms)"
for ((i = 0; i < ${#builds[@]}; i++)); do
  [ ${#builds[@]} -gt 1 ] && echo "${builds[$i]}:"
  for c in "${cases[@]}"; do
    IFS='|' read -r name sys words <<< "$c"
    case "$sys" in default) label="default system" ;; d24) label="24 drives" ;; d240) label="240 drives" ;; esac
    awk -v l="$label" -v w="$words" -v f="$(median "floor-$sys")" -v q="$(median "q$i-$name")" \
      'BEGIN { printf "%-15s %-16s floor %7.2f  quendix %8.2f  ratio %5.2f\n", l, w, f, q, q / f }'
  done
done
