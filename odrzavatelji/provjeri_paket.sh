#!/usr/bin/env bash
# Who runs it: the test command's package stage (bash skripte/testovi.sh
# paket), on every run; a maintainer may run it alone after changing
# debian/. It checks the Debian package, given the folder into which a
# packager's 'cmake --install' was staged:
#   - odrzavatelji/ponovljivost.sh builds the package twice, with skripte/paket.sh
#     as a user does, in different conditions: the two must be byte-identical,
#     and the first is the package that the checks below look at;
#   - lintian (pedantic tags shown) finds no error and no warning, but for
#     the missing homepage, which the AppStream check judges;
#   - appstreamcli validates the AppStream metainfo (pedantic, no network);
#   - the package holds exactly the staged install's files with their modes,
#     plus what Debian adds (the changelog and the copyright file, which
#     holds the licence in place of LICENSE), with the manual pages
#     compressed;
#   - each check of lintian's and AppStream's refuses a copy with one warning;
#   - the first build ran the tests that need no display, all passing, and
#     GoogleTest's Build-Depends are left out by the nocheck build profile;
#   - the programs are hardened (BIND_NOW, RELRO), the changelog is not
#     UNRELEASED, and every library the programs link has its development
#     package among the Build-Depends;
#   - the package's own tests (debian/tests) pass against its contents
#     (testovi_paketa.sh), and fail, each for its own reason, against
#     copies with a program that ends at once, a program that draws
#     nothing, a manual page missing, and a desktop entry that starts
#     another program;
#   - it builds twice in a row in one tree, and 'debian/rules clean' leaves
#     that tree as it was checked out.
# On a system without dpkg (no Debian package can be built there) it says
# so in one line and ends with 0.
#
#   bash odrzavatelji/provjeri_paket.sh STAGED_ROOT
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
source skripte/zajednicko.sh
mapa="$(mktemp -d)"
# What runs in the background is waited for before its folder goes.
trap 'wait; rm -rf "$mapa"' EXIT

bash odrzavatelji/ponovljivost.sh "$mapa/paket"
deb="$(ls "$mapa"/paket/vjetromjer_*.deb)"

# Debian's QA builds a package twice in a row in one tree: after a build,
# 'debian/rules clean' must leave the tree as it was checked out (every
# file and folder, with its mode), and a second build must succeed. Both
# builds without the build-time tests, which the first build above ran.
# They run beside the checks below, most of which use one processor or
# wait for an X server; their verdict is read at the end.
dvaput() (
  set -e
  local stablo="$mapa/dvaput/vjetromjer"  # what it builds goes beside it
  mkdir -p "$stablo"
  kopiraj_izvore "$stablo"
  stanje_stabla() { (cd "$stablo" && find . -printf '%y %m %P\n' | sort); }
  stanje_stabla >"$mapa/dvaput.prije"
  gradi_u_stablu() {  # which build
    (cd "$stablo" && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage --build=binary --no-sign \
      --jobs-try=auto -Pnocheck) >"$mapa/dvaput.log" 2>&1 ||
      { tail -n 30 "$mapa/dvaput.log"; echo "Debian package: its $1 build in one tree failed"; exit 1; }
  }
  gradi_u_stablu first
  (cd "$stablo" && debian/rules clean) >"$mapa/ciscenje.log" 2>&1 ||
    { cat "$mapa/ciscenje.log"; echo "Debian package: 'debian/rules clean' failed after a build"; exit 1; }
  diff "$mapa/dvaput.prije" <(stanje_stabla) ||
    { echo "Debian package: after a build, 'debian/rules clean' leaves the tree otherwise than it" \
        "was checked out ('<' checked out, '>' after clean)"; exit 1; }
  gradi_u_stablu second
  echo "the package builds twice in a row in one tree, and 'debian/rules clean' leaves the tree as" \
    "it was checked out"
)
dvaput >"$mapa/dvaput.izlaz" 2>&1 &
dvaput_pid=$!

mkdir "$mapa/sadrzaj"
dpkg-deb --extract "$deb" "$mapa/sadrzaj"
# The package's own tests (debian/tests) against its contents, as
# autopkgtest runs them against the installed package: each must pass, and
# each must fail for a copy with a fault that it is there to find, each
# failure for its own reason: a program that ends at once, a program whose
# window draws nothing, a manual page missing, a desktop entry that starts
# another program.
bash odrzavatelji/testovi_paketa.sh "$mapa/sadrzaj" ||
  { echo "Debian package: its own tests (debian/tests) fail against it (above)"; exit 1; }
cp -a "$mapa/sadrzaj" "$mapa/odmah"
printf '#!/bin/sh\nexit 3\n' >"$mapa/odmah/usr/bin/vjetromjer"
cp -a "$mapa/sadrzaj" "$mapa/prazan"
printf '#!/bin/sh\nexec xmessage -name prikaz_kvadra -title Kvadar "a window that draws nothing"\n' \
  >"$mapa/prazan/usr/bin/prikaz_kvadra"
cp -a "$mapa/sadrzaj" "$mapa/bez_stranice"
rm "$mapa/bez_stranice/usr/share/man/man1/vjetromjer.1.gz"
cp -a "$mapa/sadrzaj" "$mapa/drugi_unos"
sed -i 's/^Exec=.*/Exec=vjetromjer/' "$mapa/drugi_unos/usr/share/applications/prikaz_kvadra.desktop"
# Each fault: its copy, the test that must find it, and the line that
# must say why. They run side by side, each on an X server of its own,
# beside the checks below; their verdict is read after those.
kvarovi=(
  "odmah|programi|FAIL: vjetromjer ended with status 3 before its window titled Vjetromjer"
  "prazan|programi|FAIL: prikaz_kvadra: no its picture (a cube in blended colours) within 10 s"
  "bez_stranice|datoteke|FAIL: man vjetromjer shows no page naming it"
  "drugi_unos|datoteke|FAIL: /usr/share/applications/prikaz_kvadra.desktop does not start prikaz_kvadra"
)
kvarovi_pid=()
for k in "${kvarovi[@]}"; do
  IFS='|' read -r kopija test _ <<<"$k"
  VJ_CEKANJE=10 bash odrzavatelji/testovi_paketa.sh "$mapa/$kopija" "$test" \
    >"$mapa/$kopija.log" 2>&1 &
  kvarovi_pid+=($!)
done

# The first build ran the tests that need no display (dh_auto_test), and
# every one passed.
grep -qE '^100% tests passed, 0 tests failed out of [1-9][0-9]*$' "$mapa/paket/gradnja.log" ||
  { echo "Debian package: the build ran no test, or a test failed (dh_auto_test in $(basename "$deb")'s build)"; exit 1; }
# The test-only Build-Depends are marked so: on this system with GoogleTest
# taken out of dpkg's database, a build with the tests is refused and one
# with the nocheck profile is not.
mkdir "$mapa/dpkg"
cp -r /var/lib/dpkg/arch "$mapa/dpkg/" 2>/dev/null || true
awk 'BEGIN { RS = ""; ORS = "\n\n" } !/^Package: (libgtest-dev|libgmock-dev|googletest)\n/' \
  /var/lib/dpkg/status >"$mapa/dpkg/status"
if dpkg-checkbuilddeps --admindir="$mapa/dpkg" >/dev/null 2>&1 ||
  ! dpkg-checkbuilddeps --admindir="$mapa/dpkg" -P nocheck; then
  echo "Debian package: GoogleTest must be among the Build-Depends, and marked <!nocheck>"
  exit 1
fi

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
lintian_cist() {  # .changes or .deb file, log file
  local status=0
  lintian --pedantic --display-info --fail-on error,warning "${bez_oznake[@]}" "$1" >"$2" 2>&1 ||
    status=$?
  grep -v '^running with root privileges is not recommended!$' "$2" || true
  return "$status"
}
lintian_cist "$mapa"/paket/*.changes "$mapa/lintian.log" ||
  { echo "Debian package: lintian reports errors or warnings (above)"; exit 1; }

# The one finding allowed is the missing homepage, which AppStream 1.0
# reports as a warning (the project has no public web address); any other
# error or warning fails, and so does a run that reports nothing it
# checked.
appstream_cist() {  # log file, metainfo files...
  local zapis="$1"
  shift
  appstreamcli validate --pedantic --no-net "$@" >"$zapis" 2>&1 || true
  cat "$zapis"
  ! grep -E '^ *[EW]: ' "$zapis" | grep -qv ': url-homepage-missing$' &&
    grep -qE 'Validation (was successful|failed: warnings: [0-9]+(, infos: [0-9]+)?$)' "$zapis"
}
appstream_cist "$mapa/as.log" "$korijen"/usr/share/metainfo/*.metainfo.xml ||
  { echo "Debian package: appstreamcli reports errors or warnings about the metainfo"; exit 1; }
if grep -q ': url-homepage-missing$' "$mapa/as.log"; then
  echo "(the warnings above are the one allowed: the project has no homepage to name)"
fi

# Each check must be able to fail: a copy of the package with a program
# installed 0775 (a warning of lintian's alone), and a copy of a metainfo
# file with an unknown category (a warning of AppStream's alone), must each
# be refused.
mkdir "$mapa/kvar" "$mapa/kvar/deb"
dpkg-deb --raw-extract "$deb" "$mapa/kvar/deb"
chmod 0775 "$mapa/kvar/deb/usr/bin/vjetromjer"
dpkg-deb --root-owner-group --build "$mapa/kvar/deb" "$mapa/kvar/vjetromjer.deb" >/dev/null
if lintian_cist "$mapa/kvar/vjetromjer.deb" "$mapa/kvar/lintian.log" >/dev/null; then
  cat "$mapa/kvar/lintian.log"
  echo "Debian package: lintian's check passed a program installed 0775 (above)"; exit 1
fi
mkdir "$mapa/kvar/metainfo"
sed 's|<category>Science</category>|<category>Nepostojeca</category>|' \
  "$korijen/usr/share/metainfo/hr.vjetromjer.vjetromjer.metainfo.xml" \
  >"$mapa/kvar/metainfo/hr.vjetromjer.vjetromjer.metainfo.xml"
if appstream_cist "$mapa/kvar/as.log" "$mapa/kvar/metainfo/hr.vjetromjer.vjetromjer.metainfo.xml" \
  >/dev/null; then
  cat "$mapa/kvar/as.log"
  echo "Debian package: AppStream's check passed an unknown category (above)"; exit 1
fi
echo "lintian's and AppStream's checks each refuse a package or metainfo with one warning"

# What a packager's build and Debian's tools cannot see. The programs are
# hardened as debian/rules asks (hardening=+all): immediate binding
# (BIND_NOW) and a read-only relocation table (RELRO), which lintian does
# not report. The changelog names a distribution, not UNRELEASED, which
# lintian does not report either. And every library the programs link has
# its development package among the Build-Depends: a build in a clean
# system (a build daemon) installs only those.
for p in "$mapa"/sadrzaj/usr/bin/*; do
  readelf -d "$p" | grep -q 'BIND_NOW' ||
    { echo "Debian package: $(basename "$p") is not linked with immediate binding (BIND_NOW)"; exit 1; }
  readelf -lW "$p" | grep -q 'GNU_RELRO' ||
    { echo "Debian package: $(basename "$p") has no read-only relocations (RELRO)"; exit 1; }
done
distribucija="$(dpkg-parsechangelog -S Distribution)"
[ "$distribucija" != UNRELEASED ] ||
  { echo "Debian package: debian/changelog's distribution is UNRELEASED"; exit 1; }
# The Build-Depends, and what each of them depends on in turn (libgl-dev
# brings libglx-dev, for example): what a clean build has.
ovisnosti_gradnje="$(sed -n '/^Build-Depends:/,/^[A-Z]/p' debian/control | sed '$d' |
  sed -E 's/^Build-Depends://; s/\([^)]*\)//g; s/<[^>]*>//g; s/\[[^]]*\]//g; s/[,|]/\n/g' |
  tr -d ' ' | grep -v '^$')"
mapfile -t izravne <<<"$ovisnosti_gradnje"
ovisnosti_gradnje+=$'\n'"$(dpkg-query -W -f='${Depends}\n' "${izravne[@]}" 2>/dev/null |
  sed -E 's/\([^)]*\)//g; s/[,|]/\n/g' | tr -d ' ' | grep -v '^$' || true)"
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
# The programs, and the icon tool that the build runs (it reads the PNG
# icons), from the packager's build.
for p in "$mapa"/sadrzaj/usr/bin/* build-paket/alati/ikona_u_kod; do
  for so in $(readelf -d "$p" | sed -nE 's/.*\(NEEDED\).*\[(lib[^.]+)\.so.*\]/\1/p'); do
    datoteka="/usr/lib/$multiarch/$so.so"
    [ -e "$datoteka" ] || continue  # the compiler's own (libstdc++, libgcc_s)
    paket="$(dpkg-query -S "$datoteka" 2>/dev/null | head -n1 | cut -d: -f1)"
    case "$paket" in "" | libc6-dev) continue ;; esac  # the C library: build-essential
    grep -qx "$paket" <<<"$ovisnosti_gradnje" ||
      { echo "Debian package: $(basename "$p") links $so, whose $paket is not in Build-Depends"; exit 1; }
  done
done
echo "the programs are hardened, the changelog names '$distribucija', Build-Depends covers the linked libraries"

wait "${kvarovi_pid[@]}" || true
neocekivanih=0
for k in "${kvarovi[@]}"; do
  IFS='|' read -r kopija test razlog <<<"$k"
  if ! grep -qx "$test: FAIL (status [0-9]*)" "$mapa/$kopija.log" ||
    ! grep -qF "$razlog" "$mapa/$kopija.log"; then
    cat "$mapa/$kopija.log"
    echo "Debian package: its test $test did not fail for the fault '$kopija' as it must (above)"
    neocekivanih=1
  fi
done
[ "$neocekivanih" -eq 0 ] || exit 1
echo "the package's own tests pass, and fail for a program that ends at once, one that draws" \
  "nothing, a manual page missing and a desktop entry that starts another program"

status=0
wait "$dvaput_pid" || status=$?
cat "$mapa/dvaput.izlaz"
[ "$status" -eq 0 ] || exit 1

# The files and their modes: what 'cmake --install' staged, as Debian ships
# it, against what the package holds.
{
  (cd "$korijen" && find . -type f -printf '%m %P\n') |
    sed -E 's|^([0-7]+ usr/share/man/.*)$|\1.gz|' | grep -vx '644 usr/share/doc/vjetromjer/LICENSE'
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
