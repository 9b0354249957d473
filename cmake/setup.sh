#!/usr/bin/env bash
# Shared by ./run, ./test and ./bench: installs the Debian packages listed in
# cmake/packages.txt that are missing, then configures and builds the tree.
# Usage: cmake/setup.sh BUILD_DIR BUILD_TYPE [more cmake options for a new tree]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-"$root/build"}
build_type=${2:-RelWithDebInfo}
shift 2 || shift $#
extra=("$@")

missing=()
while read -r pkg; do
  case "$pkg" in ''|'#'*) continue ;; esac
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$pkg")
  fi
done < "$root/cmake/packages.txt"

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" ${extra[@]+"${extra[@]}"}
fi
cmake --build "$build_dir"
