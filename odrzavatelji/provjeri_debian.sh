#!/usr/bin/env bash
# Who runs it: a maintainer, by hand, before a release and after changing
# debian/ or the build's dependencies. It judges the Debian package with
# Debian's own builders and checks, each in a fresh system of its own that
# it removes again, so that nothing is installed on this machine:
#
#   bash odrzavatelji/provjeri_debian.sh paket bookworm|trixie|sid
#       sbuild builds the package from a source package of the tree as it
#       stands, in a clean system with only the Build-Depends (its
#       build-time tests run and must pass); autopkgtest runs the package's
#       own tests (debian/tests) against it installed in a fresh system
#       (its unshare server); piuparts installs, removes and purges it in a
#       system of its own and compares the files before and after.
#   bash odrzavatelji/provjeri_debian.sh krizno ARCH bookworm|trixie|sid
#       ARCH is one of the release's architectures in the Debian archive,
#       as odrzavatelji/arhitekture.txt lists them with their emulators.
#       sbuild cross-builds it for that architecture (--host, build
#       profiles cross and nocheck); the package must be of it, and its
#       programs its ELF files. Then mmdebstrap makes a system with both
#       architectures, installs the package there with the GL driver of its
#       architecture and the dependencies of its own tests, and runs those
#       tests (debian/tests, through testovi_paketa.sh, judged as
#       autopkgtest judges them) against it, its programs under qemu-user,
#       on a virtual X server of the target's byte order (for s390x, its
#       own Xvfb, under qemu-user too: Mesa draws wrong colours for a
#       server of the other byte order): the files' test once, the
#       programs' once with each of Mesa's software rasterisers, llvmpipe
#       and softpipe. softpipe's run must pass; llvmpipe's may fail where
#       llvmpipe itself draws wrong under the emulator (on armhf it lights
#       a point light by the square of its distance:
#       odrzavatelji/svjetlo_u_tocki.c shows it), which the check then
#       names in one line. On mips64el the programs are not run: under
#       qemu-user every GL program, Debian's own glxgears too, dies inside
#       Mesa (an unaligned access that a real MIPS kernel fixes up); the
#       check says so and judges the build alone. Both faults are written
#       up for upstream in odrzavatelji/prijave_gresaka.md.
#
# The systems come from the Debian archive that this machine's apt uses.
# sbuild and autopkgtest unpack the build system ~/.cache/sbuild/
# RELEASE-ARCH.tar (this machine's ARCH), which mmdebstrap makes here when
# it is missing (remove it to have it made anew), with apt-utils: without
# it, Debian 12's sbuild cannot make the archive of a build's dependencies
# in a Debian 13 or unstable system. Needs sbuild, mmdebstrap,
# uidmap and autopkgtest, and subordinate user ids for the user who runs it
# (adduser gives them to a user; root has none until given, for example
# with 'usermod --add-subuids 100000-165535 --add-subgids 100000-165535
# root'); piuparts, and root, for paket; qemu-user for krizno.
set -euo pipefail
# A CDPATH from the environment would send a relative cd (this one, and
# the script's later ones) into a folder of the same name elsewhere.
unset CDPATH
cd -- "$(dirname -- "$0")/.."

# The release architectures: each one's releases, emulator and machine.
declare -A izdanja_arh=() emulatori=() strojevi=()
while IFS='|' read -r a i e m; do
  [[ -z "$a" || "$a" == \#* ]] && continue
  izdanja_arh[$a]=$i emulatori[$a]=$e strojevi[$a]=$m
done <odrzavatelji/arhitekture.txt
izdanja=(bookworm trixie sid)
declare -A brojevi=([bookworm]="Debian 12" [trixie]="Debian 13" [sid]="unstable")
# Which releases an architecture has, in words: "" for all of them.
raspon() {  # architecture
  local i=" ${izdanja_arh[$1]} "
  [ "$i" != " ${izdanja[*]} " ] || return 0
  local prvo="${izdanja_arh[$1]%% *}" zadnje="${izdanja_arh[$1]##* }"
  if [ "$prvo" = "$zadnje" ]; then
    echo "of $prvo (${brojevi[$prvo]}) alone"
  elif [ "$zadnje" = sid ]; then
    echo "from $prvo (${brojevi[$prvo]}) on"
  else
    echo "up to $zadnje (${brojevi[$zadnje]})"
  fi
}
svuda=() djelomicno=()
for a in $(printf '%s\n' "${!izdanja_arh[@]}" | sort); do
  r="$(raspon "$a")"
  if [ -z "$r" ]; then svuda+=("$a"); else djelomicno+=("$a ${r/of /in }"); fi
done
djelomicno_tekst="$(printf '%s, ' "${djelomicno[@]}")"
uporaba="usage: $0 paket bookworm|trixie|sid | krizno ARCH bookworm|trixie|sid (ARCH: ${svuda[*]}; ${djelomicno_tekst%, })"
nacin="${1:-}" arhitektura="" izdanje=""
case "$nacin" in
  paket) [ $# -eq 2 ] && izdanje="$2" ;;
  krizno) [ $# -eq 3 ] && arhitektura="$2" izdanje="$3" ;;
esac
case "$nacin:$arhitektura" in
  paket:) ;;
  krizno:?*)
    [ -n "${izdanja_arh[$arhitektura]:-}" ] || { echo "$uporaba" >&2; exit 2; }
    stroj="${strojevi[$arhitektura]}" emulator="${emulatori[$arhitektura]}"
    ;;
  *) echo "$uporaba" >&2; exit 2 ;;
esac
case "$izdanje" in
  bookworm | trixie | sid) ;;
  *) echo "$uporaba" >&2; exit 2 ;;
esac
# The architectures that the archive has for some releases only.
if [ -n "$arhitektura" ] && [[ " ${izdanja_arh[$arhitektura]} " != *" $izdanje "* ]]; then
  echo "$0: $arhitektura is an architecture $(raspon "$arhitektura"); $uporaba" >&2
  exit 2
fi
potrebno=(sbuild mmdebstrap newuidmap getsubids dpkg-source)
[ "$nacin" = paket ] && potrebno+=(autopkgtest piuparts)
[ "$nacin" = krizno ] && potrebno+=("$emulator")
for n in "${potrebno[@]}"; do
  command -v "$n" >/dev/null 2>&1 ||
    { echo "$0: $n is missing; install sbuild, mmdebstrap, uidmap, autopkgtest, piuparts and qemu-user" >&2; exit 2; }
done
if [ "$nacin" = paket ] && [ "$(id -u)" -ne 0 ]; then
  echo "$0: piuparts needs root: run the paket check as root" >&2
  exit 2
fi
korisnik="$(id -un)"
if ! getsubids "$korisnik" >/dev/null 2>&1; then
  echo "$0: sbuild's unshare mode needs subordinate user ids for $korisnik, who has none:" \
    "usermod --add-subuids 100000-165535 --add-subgids 100000-165535 $korisnik" >&2
  exit 2
fi
source skripte/zajednicko.sh
source odrzavatelji/arhiva.sh

domaca="$(dpkg --print-architecture)"
sustav="${XDG_CACHE_HOME:-$HOME/.cache}/sbuild/$izdanje-$domaca.tar"
if [ ! -e "$sustav" ]; then
  echo "== $izdanje: the build system, $sustav (mmdebstrap --variant=buildd)"
  mkdir -p "$(dirname "$sustav")"
  mmdebstrap --quiet --variant=buildd --include=apt-utils "${apt_opcije[@]}" "$izdanje" "$sustav" \
    "deb $arhiva $izdanje main"
fi

# The source package of the tree as it stands (committed or not), in a
# temporary folder that is removed at the end.
mapa="$(mktemp -d -t vjetromjer-debian.XXXXXX)"
trap 'rm -rf "$mapa"' EXIT
verzija="$(dpkg-parsechangelog -S Version)"
mkdir -p "$mapa/izvor/vjetromjer-$verzija" "$mapa/izgradnja"
kopiraj_izvore "$mapa/izvor/vjetromjer-$verzija"
(cd "$mapa/izvor" && dpkg-source --build "vjetromjer-$verzija" >/dev/null) ||
  { echo "$0: dpkg-source could not make the source package (above)" >&2; exit 1; }
dsc="$mapa/izvor/vjetromjer_$verzija.dsc"

# sbuild, in unshare mode, on the build system above. Its log is kept in
# the temporary folder; its last lines are shown when it fails.
sbuild_gradi() {  # further sbuild options
  local pocetak=$SECONDS
  if ! sbuild --chroot-mode=unshare --chroot="$sustav" --dist="$izdanje" --no-run-lintian \
    --no-run-piuparts --no-run-autopkgtest --build-dir="$mapa/izgradnja" "$@" "$dsc" \
    >"$mapa/sbuild.log" 2>&1; then
    # The build's own errors, from its log (sbuild's closing summary
    # follows them), else sbuild's.
    zapis="$(find "$mapa/izgradnja" -name '*.build' -type f | head -n 1)"
    [ -n "$zapis" ] || zapis="$mapa/sbuild.log"
    grep -E -m 20 'CMake Error|Could NOT find|error:|unmet|Unsatisfiable|^Err:| 404 ' "$zapis" ||
      tail -n 40 "$zapis"
    echo "== $izdanje: sbuild failed $*"
    exit 1
  fi
  echo "== $izdanje: sbuild $* built the package in $((SECONDS - pocetak)) s:" \
    "$(grep -hE '^Status: ' "$mapa"/izgradnja/*.build | tail -n 1)"
}

if [ "$nacin" = paket ]; then
  sbuild_gradi --jobs="$(nproc)"
  testovi="$(grep -hE '^100% tests passed, 0 tests failed out of [1-9]' "$mapa"/izgradnja/*.build |
    head -n 1 || true)"
  [ -n "$testovi" ] || { echo "== $izdanje: the build ran no test, or a test failed"; exit 1; }
  echo "== $izdanje: the build-time tests: $testovi"
  deb="$(ls "$mapa"/izgradnja/vjetromjer_*.deb)"
  status=0
  pocetak=$SECONDS
  echo "== $izdanje: autopkgtest $(dpkg-query -W -f='${Version}' autopkgtest), unshare"
  autopkgtest --apt-upgrade --output-dir="$mapa/autopkgtest" "$mapa/izvor/vjetromjer-$verzija" \
    "$deb" -- unshare --release "$izdanje" --tarball "$sustav" >"$mapa/autopkgtest.log" 2>&1 ||
    status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$mapa/autopkgtest.log"
    echo "== $izdanje: autopkgtest failed (status $status)"
    exit 1
  fi
  sed -n '/@@@@ summary/,$p' "$mapa/autopkgtest.log"
  echo "== $izdanje: autopkgtest passed ($((SECONDS - pocetak)) s)"
  pocetak=$SECONDS
  echo "== $izdanje: piuparts $(dpkg-query -W -f='${Version}' piuparts)"
  valjanost=()
  [ "$izdanje" != sid ] || valjanost=(--no-check-valid-until)
  # Debian 13's debconf leaves its own scratch folder behind after any
  # purge, which Debian 12's piuparts counts against the package.
  if ! piuparts --distribution="$izdanje" --mirror="$arhiva main" "${valjanost[@]}" \
    --ignore=/var/cache/debconf/tmp.ci/ "$deb" \
    >"$mapa/piuparts.log" 2>&1; then
    tail -n 60 "$mapa/piuparts.log"
    echo "== $izdanje: piuparts failed"
    exit 1
  fi
  tail -n 1 "$mapa/piuparts.log"
  echo "== $izdanje: piuparts passed ($((SECONDS - pocetak)) s); the package's checks passed"
  exit 0
fi

sbuild_gradi --host="$arhitektura" --profiles=cross,nocheck --jobs="$(nproc)"
deb="$(ls "$mapa"/izgradnja/vjetromjer_*_"$arhitektura".deb)"
ukupno=0
stvarna="$(dpkg-deb -f "$deb" Architecture)"
echo "== $izdanje: $(basename "$deb"), Architecture: $stvarna"
[ "$stvarna" = "$arhitektura" ] || ukupno=1
mkdir "$mapa/sadrzaj"
dpkg-deb -x "$deb" "$mapa/sadrzaj"
for p in vjetromjer prikaz_kvadra; do
  elf="$(readelf -h "$mapa/sadrzaj/usr/bin/$p" | sed -nE 's/^ *Machine: *//p')"
  echo "== $izdanje: /usr/bin/$p is an ELF file for $elf"
  [ "$elf" = "$stroj" ] || ukupno=1
done
[ "$ukupno" -eq 0 ] || { echo "== $izdanje: the package is not of $arhitektura"; exit 1; }
if [ "$arhitektura" = mips64el ]; then
  echo "== $izdanje: mips64el's drawing is not judged: under $emulator every GL program dies" \
    "inside Mesa (an unaligned access that a MIPS kernel fixes up; odrzavatelji/prijave_gresaka.md);" \
    "the build alone passed"
  exit 0
fi

# The package's own tests (debian/tests), as Debian's CI runs them on each
# architecture, in a system that mmdebstrap makes with both architectures
# and removes again (its output goes to /dev/null): the package installed
# there with the GL driver of its architecture and the tests' dependencies
# of this machine's. This machine runs the target's programs only through
# the emulator (it has no binfmt_misc), so each is moved aside for a script
# that starts it so. The X server is this machine's, unless the target's
# byte order is another (Mesa draws wrong colours for a server of the
# other byte order); then it is the target's own, with its own keymap
# compiler, which the server runs to read the keymap in its own byte order,
# both wrapped the same way.
mapfile -t ovisnosti < <(sed -n 's/^Depends: *//p' debian/tests/control | tr -s ', ' '\n' |
  grep -vxE 'vjetromjer|' | sort -u)
omotani=(vjetromjer prikaz_kvadra)
if [ "$(dpkg-architecture -a "$arhitektura" -qDEB_HOST_ARCH_ENDIAN 2>/dev/null)" != \
  "$(dpkg-architecture -qDEB_BUILD_ARCH_ENDIAN 2>/dev/null)" ]; then
  echo "== $izdanje: $arhitektura's byte order is not $domaca's: the X server is $arhitektura's own, under $emulator"
  mapfile -t ovisnosti < <(printf '%s\n' "${ovisnosti[@]}" | grep -vx xvfb)
  ovisnosti+=("xvfb:$arhitektura" "x11-xkb-utils:$arhitektura")
  omotani+=(Xvfb xkbcomp)
fi
ovisnosti_tekst="$(printf '%s,' "${ovisnosti[@]}")"
# The tests run once for the files, and once for the programs with each of
# Mesa's software rasterisers, llvmpipe and softpipe, each run in a network
# namespace of its own: X servers in other systems of this machine share
# its abstract sockets, and a program of one system could draw on
# another's server of the same display number. A wait of the tests' may
# take ten minutes under the emulator. Each run's output and status are
# copied out for the verdict.
izvor="$mapa/izvor/vjetromjer-$verzija"
# shellcheck disable=SC2016  # $1 is the new system's root, in mmdebstrap's hooks
kuke=(--customize-hook='mkdir -p "$1/tmp/paket/debian" "$1/tmp/paket/odrzavatelji" "$1/tmp/paket/rezultati"'
  --customize-hook="copy-in $izvor/debian/tests /tmp/paket/debian"
  --customize-hook="copy-in $izvor/odrzavatelji/testovi_paketa.sh /tmp/paket/odrzavatelji"
  --customize-hook='for b in '"${omotani[*]}"'; do mv "$1/usr/bin/$b" "$1/usr/bin/$b.'"$arhitektura"'" && printf "#!/bin/sh\nexec '"$emulator"' -L / /usr/bin/%s.'"$arhitektura"' \"\$@\"\n" "$b" >"$1/usr/bin/$b" && chmod 755 "$1/usr/bin/$b" || exit 1; done')
voznje=(datoteke programi-llvmpipe programi-softpipe)
for v in "${voznje[@]}"; do
  r=""
  [ "${v#*-}" = "$v" ] || r="GALLIUM_DRIVER=${v#*-} "
  # shellcheck disable=SC2016  # $1 is the new system's root, in mmdebstrap's hooks
  kuke+=(--customize-hook='unshare --net chroot "$1" env '"$r"'VJ_CEKANJE=600 bash /tmp/paket/odrzavatelji/testovi_paketa.sh --instalirano '"${v%%-*}"' >"$1/tmp/paket/rezultati/'"$v"'.log" 2>&1; echo $? >"$1/tmp/paket/rezultati/'"$v"'.status"')
done
kuke+=(--customize-hook="copy-out /tmp/paket/rezultati $mapa")
pocetak=$SECONDS
echo "== $izdanje ($domaca,$arhitektura): the package installed, its tests (debian/tests) run under $emulator"
mmdebstrap --quiet --variant=apt "${apt_opcije[@]}" --architectures="$domaca,$arhitektura" \
  --include="ca-certificates,qemu-user,${ovisnosti_tekst}libgl1-mesa-dri:$arhitektura" \
  --include="$deb" --hook-dir=/usr/share/mmdebstrap/hooks/file-mirror-automount \
  "${kuke[@]}" "$izdanje" /dev/null "deb $arhiva $izdanje main" ||
  { echo "== $izdanje: the $arhitektura package or its tests' dependencies did not install, or its programs could not be wrapped for $emulator"; exit 1; }
# Each run's verdict, as testovi_paketa.sh gives it (a status other than
# 0, or anything on standard error, fails a test); a failed run's output is
# shown where it decides the verdict.
declare -A pada=()
palo=""
for v in "${voznje[@]}"; do
  s="$(cat "$mapa/rezultati/$v.status" 2>/dev/null || echo "none")"
  [ "$s" = 0 ] || { pada[$v]=$s; palo+="${palo:+, }${v/-/ with }"; }
  # The runner's verdict line for the test ("programi: PASS"), or the status.
  presuda="$(grep -hsE '^[a-z]+: (PASS|FAIL)' "$mapa/rezultati/$v.log" | sed 's/^[a-z]*: //' | tail -n 1 || true)"
  echo "== $izdanje: ${v/-/ with }: ${presuda:-status $s}"
done
for v in datoteke programi-softpipe; do
  [ -z "${pada[$v]:-}" ] || cat "$mapa/rezultati/$v.log"
done
if [ -n "${pada[datoteke]:-}" ] || [ -n "${pada[programi-softpipe]:-}" ]; then
  echo "== $izdanje: the $arhitektura package's tests failed in the new system under $emulator ($palo)"
  exit 1
fi
if [ -n "${pada[programi-llvmpipe]:-}" ]; then
  echo "== $izdanje: the programs' tests fail with llvmpipe under $emulator and pass with softpipe:" \
    "llvmpipe's fault on $arhitektura, not the package's (odrzavatelji/prijave_gresaka.md; $(grep -m 1 -oE 'FAIL: .*' "$mapa/rezultati/programi-llvmpipe.log" || echo "status ${pada[programi-llvmpipe]}"))"
fi
echo "== $izdanje: the $arhitektura package's check passed ($((SECONDS - pocetak)) s)"
