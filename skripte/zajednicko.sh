# shellcheck shell=bash
# Sourced by the scripts: checks shared by them.

# A build folder that this user cannot make or write would fail deep
# inside CMake; say at once what to do instead. In a clone the user cannot
# write (read-only, another user's, root's) nothing of it is theirs to
# remove: they are told to clone the project into a folder of their own.
# Only a build folder (or its cache) that a run as root left in the user's
# own clone is theirs to remove.
provjeri_mapu_gradnje() {  # folder, relative to the current one
  local mapa="$1" korisnik zapreka="" vlasnik
  korisnik="$(id -un)"
  if ! [ -w . ]; then
    if [ -e "$mapa" ]; then
      echo "$0: cannot write the build folder $PWD/$mapa: $korisnik cannot write the clone $PWD;" \
        "clone the project into a folder of your own and run the command there." >&2
    else
      echo "$0: cannot make the build folder $PWD/$mapa: $korisnik cannot write the clone $PWD;" \
        "clone the project into a folder of your own and run the command there." >&2
    fi
    exit 1
  fi
  if [ -e "$mapa" ] && ! [ -w "$mapa" ]; then
    zapreka="$mapa"
  elif [ -e "$mapa/CMakeCache.txt" ] && ! [ -w "$mapa/CMakeCache.txt" ]; then
    zapreka="$mapa/CMakeCache.txt"
  fi
  [ -n "$zapreka" ] || return 0
  vlasnik="$(stat -c %U "$zapreka")"
  if [ "$vlasnik" = root ]; then
    echo "$zapreka is not writable for $korisnik (made by a run as root?): remove it with" \
      "'sudo rm -rf $mapa' and run the script again as yourself." >&2
  elif [ "$vlasnik" = "$korisnik" ]; then
    echo "$zapreka is not writable for $korisnik, though it is yours: remove it with" \
      "'rm -rf $mapa' and run the script again." >&2
  else
    echo "$zapreka is not writable for $korisnik (it belongs to $vlasnik): have $vlasnik" \
      "remove it, or clone the project into a folder of your own." >&2
  fi
  exit 1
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
