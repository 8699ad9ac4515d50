#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# unless they are all there already. Needs root (or sudo) to install.
set -euo pipefail

paketi=(
  cmake make g++ pkg-config
  libx11-dev libgl-dev libglu1-mesa-dev libxtst-dev
  libgl1-mesa-dri libglx-mesa0
  googletest libgtest-dev libgmock-dev
  xvfb valgrind desktop-file-utils man-db groff-base
  "$@"
)

nedostaju=()
for p in "${paketi[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || nedostaju+=("$p")
done
[ ${#nedostaju[@]} -eq 0 ] && exit 0

echo "installing: ${nedostaju[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${nedostaju[@]}" >/dev/null
