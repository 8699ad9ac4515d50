#!/usr/bin/env bash
# Who runs it: provjeri_paket.sh, in the test command's package stage; a
# maintainer may run it alone before a release. It checks that the Debian
# package is reproducible: builds it twice with
# skripte/paket.sh, from two copies of the sources in different folders,
# seconds apart, with a different umask, locale and time zone, the second
# without the build-time tests (nocheck, as option and as build profile,
# which must not change the package), and compares the packages byte for
# byte. On a difference it names the files inside
# that differ, and the lines of the packages' listings (modes, owners,
# times) that differ. Status 0 when every package is identical. With a folder
# named, the first build's packages and their .buildinfo and .changes files
# are left there, for the package's other checks.
#
#   bash odrzavatelji/ponovljivost.sh [FOLDER]
set -euo pipefail
# A CDPATH from the environment would send a relative cd (this one, and
# the script's later ones) into a folder of the same name elsewhere.
unset CDPATH
cd -- "$(dirname -- "$0")/.."
source skripte/zajednicko.sh

mapa="$(mktemp -d)"
trap 'rm -rf "$mapa"' EXIT
mkdir -p "$mapa/prva" "$mapa/druga/dublje/vjetromjer-kopija"
kopiraj_izvore "$mapa/prva"
kopiraj_izvore "$mapa/druga/dublje/vjetromjer-kopija"

gradi() {  # folder, umask, locale, time zone, DEB_BUILD_OPTIONS and DEB_BUILD_PROFILES
  (cd "$1" && umask "$2" && LC_ALL="$3" LANG="$3" TZ="$4" DEB_BUILD_OPTIONS="$5" \
    DEB_BUILD_PROFILES="$5" bash skripte/paket.sh >"$1/paket.log" 2>&1) ||
    { cat "$1/paket.log" >&2; echo "$0: the package build in $1 failed" >&2; exit 1; }
}
gradi "$mapa/prva" 0022 C.UTF-8 UTC ""
gradi "$mapa/druga/dublje/vjetromjer-kopija" 0002 "$(locale -a 2>/dev/null | grep -m1 -i '^de_DE.utf' || echo POSIX)" \
  Pacific/Kiritimati nocheck

razlike=0
for deb in "$mapa"/prva/build/paket/*.deb; do
  ime="$(basename "$deb")"
  drugi="$mapa/druga/dublje/vjetromjer-kopija/build/paket/$ime"
  if cmp -s "$deb" "$drugi"; then
    echo "reproducible: $ime"
    continue
  fi
  razlike=1
  echo "NOT reproducible: $ime differs between two builds; inside it:" >&2
  # Unpacked apart from the packages, which the folder named gets.
  mkdir -p "$mapa/sadrzaj/prva" "$mapa/sadrzaj/druga"
  dpkg-deb --raw-extract "$deb" "$mapa/sadrzaj/prva/$ime"
  dpkg-deb --raw-extract "$drugi" "$mapa/sadrzaj/druga/$ime"
  diff -rq "$mapa/sadrzaj/prva/$ime" "$mapa/sadrzaj/druga/$ime" | sed 's/^/  /' >&2 || true
  # What differs in the listing alone: modes, owners, times.
  diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$drugi") | sed -n 's/^[<>]/  &/p' >&2 || true
done
if [ -n "${1:-}" ]; then
  mkdir -p "$1"
  cp "$mapa"/prva/build/paket/* "$1"/
fi
exit "$razlike"
