#!/usr/bin/env bash
# Builds the Debian package of both programs from the tree as it stands
# (committed or not) and leaves it, with its debug symbols' package, its
# .buildinfo and .changes files and the build's log, in build/paket/. Run it as yourself: like
# the run command, it asks sudo only for installing the Debian packages that
# the build needs, and only when one is missing.
#
#   bash skripte/paket.sh
#   sudo apt install ./build/paket/vjetromjer_VERSION_ARCH.deb
#
# The package is built with debhelper from debian/, as a packager builds
# it: the tests that need no display (the meshes') run during the build,
# the others, which need an X server, do not.
set -euo pipefail
# A CDPATH from the environment would send a relative cd (this one, and
# the script's later ones) into a folder of the same name elsewhere.
unset CDPATH
cd -- "$(dirname -- "$0")/.."
source skripte/zajednicko.sh

if ! command -v dpkg >/dev/null 2>&1 || ! command -v dpkg-query >/dev/null 2>&1 ||
  { ! command -v dpkg-buildpackage >/dev/null 2>&1 && ! command -v apt-get >/dev/null 2>&1; }; then
  echo "$0: this system has no dpkg or apt, so it cannot build a Debian package;" \
    "use 'cmake --install' as README.md's 'For packagers' shows." >&2
  exit 1
fi
provjeri_mapu_gradnje build
bash skripte/pripremi.sh paket

izlaz=build/paket
rm -rf "$izlaz"
# The sources are copied into a folder of their own, since a Debian build
# writes into its source tree and puts what it makes beside it. The build
# uses every processor, unless DEB_BUILD_OPTIONS says otherwise (parallel=N).
izvor="$izlaz/izvor/vjetromjer"
mkdir -p "$izvor"
kopiraj_izvore "$izvor"
zapis="$izlaz/izvor/gradnja.log"
if ! (cd "$izvor" && dpkg-buildpackage --build=binary --no-sign --jobs-try=auto) >"$zapis" 2>&1; then
  tail -n 30 "$zapis" >&2
  echo "$0: the package could not be built; the whole log is $PWD/$zapis." >&2
  exit 1
fi
mv "$izlaz"/izvor/*.deb "$izlaz"/izvor/*.buildinfo "$izlaz"/izvor/*.changes "$zapis" "$izlaz"/
rm -rf "$izlaz/izvor"
echo "Debian package built:"
for f in "$izlaz"/*; do echo "  $PWD/$f"; done
