#!/usr/bin/env bash
# Builds and starts one of the programs: vjetromjer (default) or prikaz_kvadra.
#
# With a display ($DISPLAY set) the program opens its window there. Without
# one (a headless machine, CI) it runs on a private virtual X server for a
# few seconds, a screenshot of its window is saved as a PNG, 'q' ends it,
# and the script prints where the picture is.
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-vjetromjer}"
case "$program" in
  vjetromjer) naslov="Vjetromjer" ;;
  prikaz_kvadra) naslov="Kvadar" ;;
  *) echo "usage: $0 [vjetromjer|prikaz_kvadra]" >&2; exit 2 ;;
esac

bash skripte/pripremi.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target "$program" snimka >/dev/null

if [ -n "${DISPLAY:-}" ]; then
  exec "build/$program"
fi

# Headless: a private Xvfb, stopped on every way out of this script.
source skripte/virtualni_zaslon.sh

mkdir -p build/snimke
slika="build/snimke/$program.png"
"build/$program" &
pid=$!
build/tests/snimka "$naslov" "$slika" 2
status=0
wait "$pid" || status=$?
echo "$program ran on a virtual X server ($DISPLAY) and ended with status $status."
echo "Screenshot of its window: $(pwd)/$slika"
exit "$status"
