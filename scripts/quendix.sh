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

# Ninja's lines, read through a pipe (a dry run cannot tell whether there is
# work: it stops at the check of the globbed directories that every build
# starts with). Nothing when ninja finds nothing to do; else the build is
# announced and each status line shown, on a terminal in place, as ninja
# itself shows it there.
show_build() {
  local line announced=0 pending=0 width
  width=$(tput cols 2>/dev/null || echo 80)
  while IFS= read -r line; do
    case $line in
      *"] Re-checking globbed directories..." | "ninja: no work to do.") continue ;;
    esac
    if [ "$announced" = 0 ]; then
      echo "quendix.sh: building quendix, libambrisol, the platform libraries and qov-sim in $build" \
           "(the first build takes minutes)" >&2
      announced=1
    fi
    if [ -t 2 ] && [[ $line == "["*/*"] "* ]]; then
      printf '\r%s\033[K' "${line:0:$((width - 1))}" >&2
      pending=1
    else
      [ "$pending" = 1 ] && printf '\n' >&2
      printf '%s\n' "$line" >&2
      pending=0
    fi
  done
  if [ "$pending" = 1 ]; then printf '\n' >&2; fi
}
cmake --build "$build" -j "$(nproc)" --target quendix-all | show_build
cd "$build/bin"
exec ./quendix "$@"
