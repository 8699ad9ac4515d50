#!/usr/bin/env bash
# Builds and starts one of the programs: vjetromjer (default) or prikaz_kvadra.
# Run it as yourself: it asks sudo only for installing the Debian packages
# that the build needs, and only when one is missing.
#
# With a display ($DISPLAY set) the program opens its window there; only the
# program's own build needs are installed. Without one (a headless machine,
# CI) it runs on a private virtual X server for a few seconds, a screenshot
# of its window is saved as a PNG, 'q' ends it, and the script prints where
# the picture is; the virtual X server and the screenshot tool's library are
# installed for that too. No test tool is installed either way.
set -euo pipefail
# A CDPATH from the environment would send a relative cd (this one, and
# the script's later ones) into a folder of the same name elsewhere.
unset CDPATH
cd -- "$(dirname -- "$0")/.."
source skripte/zajednicko.sh
program="${1:-vjetromjer}"
case "$program" in
  vjetromjer) naslov="Vjetromjer" ;;
  prikaz_kvadra) naslov="Kvadar" ;;
  *) echo "usage: $0 [vjetromjer|prikaz_kvadra]" >&2; exit 2 ;;
esac
provjeri_mapu_gradnje build

if [ -n "${DISPLAY:-}" ]; then
  bash skripte/pripremi.sh program
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DVJ_SNIMKA=OFF >/dev/null
  cmake --build build -j"$(nproc)" --target "$program" >/dev/null
  exec "build/$program"
fi

bash skripte/pripremi.sh zaslon
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DVJ_SNIMKA=ON >/dev/null
cmake --build build -j"$(nproc)" --target "$program" snimka >/dev/null

# Headless: a private Xvfb, stopped on every way out of this script.
source skripte/virtualni_zaslon.sh

# The picture goes to build/snimke/, named by its absolute path so that
# every message about it says where it was to be.
slika="$(pwd)/build/snimke/$program.png"
if ! mkdir -p "$(dirname "$slika")" 2>/dev/null; then
  echo "$0: cannot make the folder $(dirname "$slika") for the screenshot;" \
    "remove what is in its way, then run the command again." >&2
  exit 1
fi
"build/$program" &
pid=$!
# The screenshot tool presses 'q' in the window once it is done, also when
# it could not save the picture. Whichever of the two ends first is waited
# for: a program that ends before its picture was taken (no GL driver, say)
# leaves the tool nothing to wait for.
build/snimka/snimka "$naslov" "$slika" 2 &
snimka_pid=$!
prvi=""
prvi_status=0
wait -n -p prvi "$pid" "$snimka_pid" || prvi_status=$?
if [ "$prvi" = "$pid" ]; then
  status=$prvi_status
  # After its 'q' the program may end before the tool does; a program
  # that failed is not waited for any longer.
  [ "$status" -eq 0 ] || kill "$snimka_pid" 2>/dev/null || true
  snimka_status=0
  wait "$snimka_pid" 2>/dev/null || snimka_status=$?
  if [ "$status" -ne 0 ] && [ "$snimka_status" -ne 0 ]; then
    echo "$0: $program ended with status $status before its picture was taken (its own" \
      "message is above); see Troubleshooting in README.md." >&2
    exit "$status"
  fi
else
  snimka_status=$prvi_status
  status=""
fi
if [ "$snimka_status" -ne 0 ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$0: no screenshot was saved as $slika (the reason is above); make sure its" \
    "folder is writable and has free space, then run the command again." >&2
  exit 1
fi
if [ -z "$status" ]; then
  status=0
  wait "$pid" || status=$?
fi
echo "$program ran on a virtual X server ($DISPLAY) and ended with status $status."
echo "Screenshot of its window: $slika"
exit "$status"
