# shellcheck shell=bash
# Sourced by the scripts: checks shared by them.

# A build folder that this user cannot make (a read-only clone, another
# user's folder) or cannot write (left by a run as root, say) would fail
# deep inside CMake; say at once what to do instead.
provjeri_mapu_gradnje() {  # folder, relative to the current one
  local mapa="$1" zapreka=""
  if ! [ -e "$mapa" ] && ! [ -w "$(dirname "$mapa")" ]; then
    echo "$0: cannot make the build folder $PWD/$mapa: $(id -un) cannot write here;" \
      "clone the project into a folder of your own and run the command there." >&2
    exit 1
  fi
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

# Copies the project's sources as they stand (committed or not, without
# build folders) into a folder: the files git tracks or would track in a
# checkout, every file but the build folders elsewhere.
kopiraj_izvore() {  # destination folder, which must exist
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
      grep -zv -e '^build' -e '^debian/\.debhelper' |
      tar --null -cf - -T - | tar -xf - -C "$1"
  else
    tar --exclude='./build*' --exclude='./debian/.debhelper' -cf - . | tar -xf - -C "$1"
  fi
}
