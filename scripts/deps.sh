#!/usr/bin/env bash
# Installs the Debian packages the build needs when they are missing.
set -euo pipefail
need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
for pkg in cmake ninja-build g++ lld clang clang-tools python3 bison flex ccache libgtest-dev nlohmann-json3-dev; do
  have "$pkg" || need+=("$pkg")
done
[ ${#need[@]} -eq 0 ] && exit 0
echo "installing: ${need[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get install -y --no-install-recommends "${need[@]}" ||
  { $sudo apt-get update && $sudo apt-get install -y --no-install-recommends "${need[@]}"; }
