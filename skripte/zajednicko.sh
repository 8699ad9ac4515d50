# shellcheck shell=bash
# Sourced by the scripts: checks shared by them.

# A build folder that this user cannot write (left by a run as root, say)
# would fail deep inside CMake; say at once what to do instead.
provjeri_mapu_gradnje() {  # folder
  local mapa="$1" zapreka=""
  if [ -e "$mapa" ] && ! [ -w "$mapa" ]; then
    zapreka="$mapa"
  elif [ -e "$mapa/CMakeCache.txt" ] && ! [ -w "$mapa/CMakeCache.txt" ]; then
    zapreka="$mapa/CMakeCache.txt"
  fi
  if [ -n "$zapreka" ]; then
    echo "$zapreka is not writable for $(id -un) (made by a run as root?): remove it with" \
      "'sudo rm -rf $mapa' and run the script again as yourself." >&2
    exit 1
  fi
}
