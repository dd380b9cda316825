#!/usr/bin/env bash
# Builds quendix with libambrisol and runs it on the simulated system with the
# given arguments, from the directory that holds libambrisol.so.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
build="$top/build/run"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOV_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target quendix-all >/dev/null
cd "$build/bin"
exec ./quendix "$@"
