#!/usr/bin/env bash
# Installs the Debian packages that a task needs, unless they are all there
# already:
#   program   building and running the programs on a display;
#   zaslon    the same on a machine without one (the virtual X server and
#             what the screenshot tool is built from);
#   testovi   building and running every test;
# any further arguments are package names to add. Installing needs root:
# as another user, sudo is asked for apt-get alone.
set -euo pipefail

program=(
  g++ cmake make
  libx11-dev libgl-dev libglu1-mesa-dev
  libgl1-mesa-dri libglx-mesa0
)
zaslon=("${program[@]}" xvfb libxtst-dev)
testovi=(
  "${zaslon[@]}" pkg-config libxdamage-dev
  googletest libgtest-dev libgmock-dev
  valgrind desktop-file-utils man-db groff-base
)

skup="${1:-testovi}"
case "$skup" in
  program) paketi=("${program[@]}") ;;
  zaslon) paketi=("${zaslon[@]}") ;;
  testovi) paketi=("${testovi[@]}") ;;
  *) echo "usage: $0 program|zaslon|testovi [package...]" >&2; exit 2 ;;
esac
shift || true
paketi+=("$@")

nedostaju=()
for p in "${paketi[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || nedostaju+=("$p")
done
[ ${#nedostaju[@]} -eq 0 ] && exit 0

echo "installing ${#nedostaju[@]} Debian packages: ${nedostaju[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# apt's progress and its harmless notes (debconf's "delaying package
# configuration, since apt-utils is not installed" on a minimal system) go
# to a log, which is shown only if the installation fails.
zapis="$(mktemp)"
trap 'rm -f "$zapis"' EXIT
if ! { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
       "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
         --no-install-recommends "${nedostaju[@]}"; } >"$zapis" 2>&1; then
  cat "$zapis" >&2
  echo "$0: installing the packages failed" >&2
  exit 1
fi
