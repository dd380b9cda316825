#!/usr/bin/env bash
# Builds quendix with libambrisol and runs it on the simulated system with the
# given arguments, from the directory that holds libambrisol.so. What the
# script itself has to say (package installation, a build and its progress)
# goes to standard error: standard output is quendix's alone, so that
# "scripts/quendix.sh /call show J | jq" reads one document. A run with
# nothing to build adds nothing to quendix's output.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" >&2
build="$top/build/run"
if [ ! -f "$build/build.ninja" ]; then
  echo "quendix.sh: configuring the build in $build" >&2
  if ! log=$(cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOV_TESTS=OFF 2>&1); then
    printf '%s\n' "$log" >&2
    exit 1
  fi
fi
# Ninja's dry run tells whether anything is out of date; only then is the
# build announced and its progress (ninja's status line) shown.
if ! plan=$(cmake --build "$build" --target quendix-all -- -n 2>&1); then
  printf '%s\n' "$plan" >&2
  exit 1
fi
if [ "$plan" != "ninja: no work to do." ]; then
  echo "quendix.sh: building quendix, libambrisol, the platform libraries and qov-sim in $build" \
       "(the first build takes minutes)" >&2
  cmake --build "$build" -j "$(nproc)" --target quendix-all >&2
fi
cd "$build/bin"
exec ./quendix "$@"
