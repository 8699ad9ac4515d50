#!/usr/bin/env bash
# The test command's checks of the Debian package, given the folder into
# which a packager's 'cmake --install' was staged:
#   - skripte/ponovljivost.sh builds the package twice, with skripte/paket.sh
#     as a user does, in different conditions: the two must be byte-identical,
#     and the first is the package that the checks below look at;
#   - lintian (pedantic tags shown) finds no error and no warning, but for
#     the missing homepage, which the AppStream check judges;
#   - appstreamcli validates the AppStream metainfo (pedantic, no network);
#   - the package holds exactly the staged install's files with their modes,
#     plus what Debian adds (the changelog and the copyright file), with the
#     manual pages compressed.
# On a system without dpkg (no Debian package can be built there) it says
# so in one line and ends with 0.
#
#   bash skripte/provjeri_paket.sh STAGED_ROOT
set -euo pipefail
# A CDPATH from the environment would send a relative cd (this one, and
# the script's later ones) into a folder of the same name elsewhere.
unset CDPATH
cd -- "$(dirname -- "$0")/.."
korijen="${1:?usage: $0 STAGED_ROOT}"

for n in dpkg dpkg-query dpkg-buildpackage; do
  if ! command -v "$n" >/dev/null 2>&1; then
    echo "Debian package: skipped, this system has no $n (not a Debian system)."
    exit 0
  fi
done
mapa="$(mktemp -d)"
trap 'rm -rf "$mapa"' EXIT

bash skripte/ponovljivost.sh "$mapa/paket"
deb="$(ls "$mapa"/paket/vjetromjer_*.deb)"

# Every tag is shown, informational and pedantic ones too; only errors and
# warnings fail. (Run as root, lintian adds a warning about that to its
# output, which says nothing about the package.) One tag is left to the
# check below: newer lintian releases run the AppStream validator on the
# metainfo and report its warning about the missing homepage as
# appstream-metadata-validation-failed; the check below runs the validator
# itself and allows that warning alone. (An override in the package cannot
# say this: older lintian releases, which lack the tag, call it an error,
# and they refuse to suppress a tag they do not know.)
bez_oznake=()
if lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1; then
  bez_oznake=(--suppress-tags appstream-metadata-validation-failed)
fi
lintian_status=0
lintian --pedantic --display-info --fail-on error,warning "${bez_oznake[@]}" "$mapa"/paket/*.changes \
  >"$mapa/lintian.log" 2>&1 || lintian_status=$?
grep -v '^running with root privileges is not recommended!$' "$mapa/lintian.log" || true
[ "$lintian_status" -eq 0 ] || { echo "Debian package: lintian reports errors or warnings (above)"; exit 1; }

# The one finding allowed is the missing homepage, which AppStream 1.0
# reports as a warning (the project has no public web address); any other
# error or warning fails, and so does a run that reports nothing it
# checked.
appstreamcli validate --pedantic --no-net "$korijen"/usr/share/metainfo/*.metainfo.xml \
  >"$mapa/as.log" 2>&1 || true
cat "$mapa/as.log"
if grep -E '^ *[EW]: ' "$mapa/as.log" | grep -qv ': url-homepage-missing$' ||
  ! grep -qE 'Validation (was successful|failed: warnings: [0-9]+(, infos: [0-9]+)?$)' "$mapa/as.log"; then
  echo "Debian package: appstreamcli reports errors or warnings about the metainfo"; exit 1
fi
if grep -q ': url-homepage-missing$' "$mapa/as.log"; then
  echo "(the warnings above are the one allowed: the project has no homepage to name)"
fi

# The files and their modes: what 'cmake --install' staged, as Debian ships
# it, against what the package holds.
{
  (cd "$korijen" && find . -type f -printf '%m %P\n') |
    sed -E 's|^([0-7]+ usr/share/man/.*)$|\1.gz|'
  echo "644 usr/share/doc/vjetromjer/changelog.gz"
  echo "644 usr/share/doc/vjetromjer/copyright"
} | sort >"$mapa/ocekivano"
mkdir "$mapa/deb"
dpkg-deb --extract "$deb" "$mapa/deb"
(cd "$mapa/deb" && find . -type f -printf '%m %P\n') | sort >"$mapa/u_paketu"
diff "$mapa/ocekivano" "$mapa/u_paketu" ||
  { echo "Debian package: its files differ from the staged install's ('<' staged, '>' packaged)"; exit 1; }

echo "Debian package: built; lintian and appstreamcli find no error or warning (but the missing" \
  "homepage); its files as installed; reproducible"
