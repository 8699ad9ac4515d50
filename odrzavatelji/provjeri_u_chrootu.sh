#!/usr/bin/env bash
# Who runs it: a maintainer, by hand, as root, before a release and after
# changing the scripts, debian/ or the build's dependencies. It runs the
# README's two set-up commands, unchanged, in a fresh minimal Debian
# system, as a newcomer's machine would, and prints each command's time and
# status.
#
#   sudo bash odrzavatelji/provjeri_u_chrootu.sh [--bez-apta [--bez-paketa PKG]]
#       [--zakljucano] [--bez-sudoa] [--sudo-za-apt] [--los-izvor] [--njemacki]
#       bookworm|trixie|sid [folder]
#   sudo bash odrzavatelji/provjeri_u_chrootu.sh --paket bookworm|trixie|sid [folder]
#   sudo bash odrzavatelji/provjeri_u_chrootu.sh --krizno arm64|i386 bookworm|trixie|sid [folder]
#
# The system is made with mmdebstrap (variant apt: the essential packages
# and apt, nothing else) from the Debian archive that this machine's apt is
# already configured with. main's committed state is cloned into it as a
# user's checkout, and the commands run there as root, with no display, so
# the run command takes its headless path. Everything is removed at the
# end unless a folder is given, in which the chroot is kept.
#
# --bez-apta stands for a system without Debian's package tools (a Fedora,
# Arch or openSUSE machine with every dependency installed): the test
# command's dependencies are installed with apt first, and then apt and
# dpkg are taken off the PATH of the two commands (moved out of their
# folders), so that the scripts must find everything without them.
# --bez-paketa PKG (with --bez-apta) removes one of those packages again
# before apt goes, for a system where that one dependency is missing: the
# run command must then end at once with a message that names it.
#
# Situations of a real desktop, each alone or together:
# --zakljucano  another package manager holds dpkg's lock for the first
#               minute of the run command (as an unattended upgrade does
#               after a desktop starts); the command must wait, then pass.
# --bez-sudoa   the commands run as a user without sudo (a minimal install
#               where root has a password): the run command must end at
#               once with status 1, naming the packages for an
#               administrator.
# --sudo-za-apt the commands run as a user whose sudo allows apt-get
#               alone, without a password (a managed machine's rule:
#               "korisnik ALL=(root) NOPASSWD: /usr/bin/apt-get"): the
#               run command must install what it needs and pass.
# --los-izvor   a third-party apt source without a Release file; the
#               command must name it and pass.
# --njemacki    the commands run in German (LANG=de_DE.UTF-8, a locale
#               made in the new system), so apt speaks German: what the
#               scripts say about apt must not depend on its language.
# In these situations only the run command runs.
#
# --paket checks the Debian package instead of the README's commands: it
# is built here (skripte/paket.sh), installed from its file in the new
# system with apt-get (without recommended packages: what it depends on
# must be enough), and both programs are run from it on a virtual X server
# there: their first pictures are taken with this build's screenshot tool
# and checked as the tests check the run command's pictures (skripte_test,
# PaketUChrootu), and 'q' must end each with status 0. Then the package
# is purged, after which none of its files may be left. Then Debian's own
# tools judge it in the same system: autopkgtest runs its tests
# (debian/tests) against it installed, and piuparts installs, removes and
# purges it in a system of its own and compares the files.
#
# --krizno ARCH cross-builds the package for arm64 or i386 as Debian's
# cross-build checks do: a fresh system with this machine's architecture
# and ARCH (multiarch), the cross toolchain (crossbuild-essential-ARCH) and
# the Build-Depends of ARCH ('apt-get build-dep -a ARCH -P cross,nocheck'),
# then 'dpkg-buildpackage --host-arch ARCH -Pcross,nocheck'. The package
# must be of ARCH, and its programs ARCH's ELF files. Then a second fresh
# system with both architectures installs that package (with the GL driver
# it recommends, of ARCH) and runs both programs under qemu-user
# (qemu-aarch64 or qemu-i386) on a virtual X server, where their first
# pictures are checked as --paket checks them and 'q' must end each with 0.
#
# For sid, the release file of the archive that this machine reaches may be
# past its validity date (archive snapshots are); apt is told to accept
# that, for sid only (Acquire::Check-Valid-Until "false", which mmdebstrap
# also writes into the new system's apt configuration).
# Needs root (mounts and chroot) and the mmdebstrap package.
set -euo pipefail
# A CDPATH from the environment would send a relative cd (this one, and
# the script's later ones) into a folder of the same name elsewhere.
unset CDPATH
cd -- "$(dirname -- "$0")/.."

bez_apta=0
bez_paketa=""
zakljucano=0
bez_sudoa=0
sudo_za_apt=0
los_izvor=0
paket=0
krizno=""
jezik=C.UTF-8
while [ $# -gt 0 ]; do
  case "$1" in
    --bez-apta) bez_apta=1; shift ;;
    --bez-paketa) bez_paketa="${2:-}"; shift 2 || shift ;;
    --zakljucano) zakljucano=1; shift ;;
    --bez-sudoa) bez_sudoa=1; shift ;;
    --sudo-za-apt) sudo_za_apt=1; shift ;;
    --los-izvor) los_izvor=1; shift ;;
    --njemacki) jezik=de_DE.UTF-8; shift ;;
    --paket) paket=1; shift ;;
    --krizno) krizno="${2:-}"; shift 2 || shift ;;
    *) break ;;
  esac
done
izdanje="${1:-}"
uporaba="usage: $0 [--bez-apta [--bez-paketa PKG]] [--zakljucano] [--bez-sudoa] [--sudo-za-apt] [--los-izvor] [--njemacki] bookworm|trixie|sid [folder] | --paket bookworm|trixie|sid [folder] | --krizno arm64|i386 bookworm|trixie|sid [folder]"
case "$izdanje" in
  bookworm | trixie | sid) ;;
  *) echo "$uporaba" >&2; exit 2 ;;
esac
if { [ -n "$bez_paketa" ] && [ "$bez_apta" -eq 0 ]; } || [ $((bez_sudoa + sudo_za_apt)) -eq 2 ] ||
  { [ "$paket" -eq 1 ] && [ $((bez_apta + zakljucano + bez_sudoa + sudo_za_apt + los_izvor)) -gt 0 ]; } ||
  { [ "$paket" -eq 1 ] && [ "$jezik" != C.UTF-8 ]; }; then
  echo "$uporaba" >&2; exit 2
fi
case "$krizno" in
  "") ;;
  arm64 | i386)
    if [ $((paket + bez_apta + zakljucano + bez_sudoa + sudo_za_apt + los_izvor)) -gt 0 ] ||
      [ "$jezik" != C.UTF-8 ]; then
      echo "$uporaba" >&2; exit 2
    fi ;;
  *) echo "$uporaba" >&2; exit 2 ;;
esac
# The name goes into a command in the new system: only a Debian package
# name is taken.
if [ -n "$bez_paketa" ] && ! [[ "$bez_paketa" =~ ^[a-z0-9][a-z0-9+.-]+$ ]]; then
  echo "$0: '$bez_paketa' is not a Debian package name" >&2; exit 2
fi
[ "$(id -u)" -eq 0 ] || { echo "$0: run it as root (mounts and chroot)" >&2; exit 2; }
command -v mmdebstrap >/dev/null || { echo "$0: install mmdebstrap first" >&2; exit 2; }

# The Debian archive this machine's apt uses: the first URI of a source
# that serves Debian's own suites (deb822 or one-line format).
arhiva="$(
  { grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}'
    grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list | awk '{print $2}'
  } | grep -m1 -E '/debian/?$' || true
)"
[ -n "$arhiva" ] || { echo "$0: no Debian archive found in apt's sources" >&2; exit 2; }
apt_opcije=()
[ "$izdanje" = sid ] && apt_opcije=(--aptopt='Acquire::Check-Valid-Until "false"')

# The package, and what checks it, are built here before the new system
# is made: in a copy of the sources in a temporary folder, so that nothing
# of this run as root (root's build folders, the package) is left in the
# user's clone, where the user could not write or remove it.
radna=""
if [ "$paket" -eq 1 ] || [ -n "$krizno" ]; then
  source skripte/zajednicko.sh
  radna="$(mktemp -d /tmp/vjetromjer-paket.XXXXXX)"
  trap 'rm -rf "$radna"' EXIT
  kopiraj_izvore "$radna"
  echo "== the Debian package, the screenshot tool and the picture checks, built in $radna"
  [ -n "$krizno" ] || bash "$radna/skripte/paket.sh" | sed -n '/\.deb$/p'
  cmake -S "$radna" -B "$radna/build" -DBUILD_TESTING=ON >/dev/null
  cmake --build "$radna/build" -j"$(nproc)" --target snimka skripte_test >/dev/null
fi

korijen="${2:-}"
zadrzi=1
if [ -z "$korijen" ]; then
  korijen="$(mktemp -d /tmp/chroot-"$izdanje".XXXXXX)"
  zadrzi=0
fi
montirano=()
# Called by the EXIT trap, which ShellCheck does not follow here: older
# versions call its body unreachable (SC2317), newer ones the function unused
# (SC2329).
# shellcheck disable=SC2317,SC2329
pospremi() {
  local i
  for ((i = ${#montirano[@]} - 1; i >= 0; i--)); do
    umount -R -l "${montirano[i]}" 2>/dev/null || true
  done
  [ "$zadrzi" -eq 1 ] || rm -rf --one-file-system "$korijen"
  [ -z "$radna" ] || rm -rf "$radna"
}
trap pospremi EXIT

# The new system in $korijen, with /proc, /sys and /dev of this machine and
# its name service.
napravi_sustav() {  # packages to include, architectures (this machine's first)
  local pocetak=$SECONDS m
  echo "== $izdanje ($2) from $arhiva into $korijen"
  mmdebstrap --quiet --variant=apt "${apt_opcije[@]}" --architectures="$2" --include="$1" \
    "$izdanje" "$korijen" "deb $arhiva $izdanje main"
  echo "system made in $((SECONDS - pocetak)) s"
  for m in proc sys dev; do
    mkdir -p "$korijen/$m"
    mount --rbind "/$m" "$korijen/$m"
    mount --make-rslave "$korijen/$m"
    montirano+=("$korijen/$m")
  done
  [ ! -e /etc/resolv.conf ] || cp /etc/resolv.conf "$korijen/etc/resolv.conf"
}
u_sustavu() {  # a command in the new system, as root, with a plain environment
  chroot "$korijen" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    LANG="$jezik" bash -c "cd $dom/vjetromjer 2>/dev/null || cd /; $1"
}
# Both installed programs on a virtual X server in the new system, each
# started through a launcher (empty, or an emulator), drawn for some
# seconds, pictured with this build's screenshot tool, which then presses
# 'q' (programi_na_zaslonu.sh); each must end with status 0, and the
# pictures must show the programs (skripte_test, PaketUChrootu).
pokreni_programe() {  # launcher, seconds to draw
  local slike
  cp "$radna/odrzavatelji/programi_na_zaslonu.sh" "$radna/skripte/virtualni_zaslon.sh" \
    "$radna/build/snimka/snimka" "$korijen/tmp/paket/"
  u_sustavu "cd /tmp/paket && bash programi_na_zaslonu.sh '$1' $2 /usr/bin ./snimka" || return 1
  slike="$(mktemp -d)"
  cp "$korijen"/tmp/paket/*.png "$slike/"
  VJ_SLIKE_PAKETA="$slike" "$radna/build/tests/skripte/skripte_test" --gtest_filter='PaketUChrootu.*' \
    --gtest_brief=1 || { rm -rf "$slike"; return 1; }
  rm -rf "$slike"
}
domaca="$(dpkg --print-architecture)"
dom=/root

if [ -n "$krizno" ]; then
  ukupno=0
  pocetak=$SECONDS
  napravi_sustav "ca-certificates,crossbuild-essential-$krizno,dpkg-dev,debhelper" "$domaca,$krizno"
  mkdir -p "$korijen/tmp/izvor/vjetromjer"
  kopiraj_izvore "$korijen/tmp/izvor/vjetromjer"
  echo "== $izdanje: the Build-Depends of $krizno, and dpkg-buildpackage --host-arch $krizno -Pcross,nocheck"
  u_sustavu "cd /tmp/izvor/vjetromjer && apt-get update -q >/dev/null &&
    DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -q -a $krizno -P cross,nocheck ./ \
      >../build-dep.log 2>&1 || { tail -n 30 ../build-dep.log; exit 1; }
    DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage --host-arch $krizno -Pcross,nocheck \
      --build=binary --no-sign >../gradnja.log 2>&1 || { tail -n 40 ../gradnja.log; exit 1; }" ||
    { echo "== $izdanje: the cross build for $krizno failed"; exit 1; }
  deb="$(cd "$korijen/tmp/izvor" && ls "vjetromjer_"*"_$krizno.deb")"
  arhitektura="$(u_sustavu "dpkg-deb -f /tmp/izvor/$deb Architecture")"
  echo "== $izdanje: $deb, Architecture: $arhitektura"
  [ "$arhitektura" = "$krizno" ] || ukupno=1
  case "$krizno" in arm64) stroj=AArch64 ;; i386) stroj="Intel 80386" ;; esac
  for p in vjetromjer prikaz_kvadra; do
    # shellcheck disable=SC2016  # expanded in the new system
    elf="$(u_sustavu 'mkdir -p /tmp/sadrzaj && dpkg-deb -x /tmp/izvor/'"$deb"' /tmp/sadrzaj &&
      readelf -h /tmp/sadrzaj/usr/bin/'"$p"' | sed -nE "s/^ *Machine: *//p"')"
    echo "== $izdanje: /usr/bin/$p is an ELF file for $elf"
    [ "$elf" = "$stroj" ] || ukupno=1
  done
  [ "$ukupno" -eq 0 ] || { echo "== $izdanje: the package is not of $krizno"; exit 1; }
  cp "$korijen/tmp/izvor/$deb" "$radna/"
  echo "== $izdanje: cross-built in $((SECONDS - pocetak)) s"

  # The building system goes; a fresh one runs the package.
  for ((i = ${#montirano[@]} - 1; i >= 0; i--)); do umount -R -l "${montirano[i]}"; done
  montirano=()
  rm -rf --one-file-system "$korijen"
  mkdir "$korijen"
  pocetak=$SECONDS
  napravi_sustav "ca-certificates,qemu-user,xvfb,libxtst6,libpng16-16" "$domaca,$krizno"
  mkdir -p "$korijen/tmp/paket"
  cp "$radna/$deb" "$korijen/tmp/paket/"
  echo "== $izdanje: apt-get install ./$deb (with what it recommends, of $krizno)"
  u_sustavu "apt-get update -q >/dev/null && cd /tmp/paket &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./$deb >apt.log 2>&1 ||
      { cat apt.log; exit 1; }
    grep -E 'newly installed' apt.log" || exit 1
  case "$krizno" in arm64) emulator=qemu-aarch64 ;; i386) emulator=qemu-i386 ;; esac
  echo "== $izdanje: both programs under $emulator"
  status=0
  pokreni_programe "$emulator -L /" 10 || status=$?
  echo "== $izdanje: the $krizno package's check ended with status $status ($((SECONDS - pocetak)) s)"
  exit "$status"
fi

dodatni=ca-certificates,git,passwd
[ "$sudo_za_apt" -eq 0 ] || dodatni+=,sudo
[ "$jezik" = C.UTF-8 ] || dodatni+=,locales
napravi_sustav "$dodatni" "$domaca"

# A user's checkout of what is committed on main: root's, or with
# --bez-sudoa or --sudo-za-apt a user's of their own.
korisnik=root
if [ $((bez_sudoa + sudo_za_apt)) -eq 1 ]; then
  korisnik=korisnik
  dom=/home/korisnik
  chroot "$korijen" useradd --create-home --shell /bin/bash "$korisnik"
fi
if [ "$sudo_za_apt" -eq 1 ]; then
  echo "$korisnik ALL=(root) NOPASSWD: /usr/bin/apt-get" >"$korijen/etc/sudoers.d/samo-apt"
  chmod 0440 "$korijen/etc/sudoers.d/samo-apt"
  echo "== $izdanje: $korisnik's sudo allows apt-get alone: $(cat "$korijen/etc/sudoers.d/samo-apt")"
fi
if [ "$jezik" != C.UTF-8 ]; then
  echo "$jezik UTF-8" >"$korijen/etc/locale.gen"
  chroot "$korijen" locale-gen >/dev/null
  echo "== $izdanje: the commands run with LANG=$jezik"
fi
git clone --quiet --branch main "file://$PWD" "$korijen$dom/vjetromjer"
chroot "$korijen" chown -R "$korisnik:" "$dom/vjetromjer"

kao_korisnik() {  # the README's command, as the checkout's owner
  chroot --userspec="$korisnik:$korisnik" "$korijen" /usr/bin/env -i HOME="$dom" \
    USER="$korisnik" PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG="$jezik" \
    bash -c "cd $dom/vjetromjer && $1"
}

if [ "$los_izvor" -eq 1 ]; then
  echo "deb $arhiva vjetromjer-nema-ovog-izdanja main" >"$korijen/etc/apt/sources.list.d/pokvareni.list"
  echo "== $izdanje: a broken apt source: deb $arhiva vjetromjer-nema-ovog-izdanja main"
fi

if [ "$bez_apta" -eq 1 ]; then
  echo "== $izdanje: the test command's dependencies, with apt"
  u_sustavu "bash skripte/pripremi.sh testovi"
  if [ -n "$bez_paketa" ]; then
    echo "== $izdanje: removing $bez_paketa"
    u_sustavu "DEBIAN_FRONTEND=noninteractive apt-get remove -y -q $bez_paketa >/dev/null"
  fi
  # apt and dpkg leave the PATH: moved into a folder that is not on it.
  mkdir -p "$korijen/root/bez-apta"
  for n in apt apt-get apt-cache apt-config apt-mark dpkg dpkg-query; do
    for mapa in usr/bin bin usr/sbin sbin; do
      if [ -e "$korijen/$mapa/$n" ] && ! [ -L "$korijen/$mapa" ]; then
        mv "$korijen/$mapa/$n" "$korijen/root/bez-apta/$n"
      fi
    done
  done
  echo "== $izdanje: apt and dpkg are off the PATH"
fi

ukupno=0
# dpkg's lock of the new system, held for a minute by a process of this
# machine, as another package manager holds it: an fcntl lock, as apt and
# dpkg take it (struct flock as Linux lays it out on 64-bit machines).
drzi_zakljucano() {
  perl -e 'use Fcntl; sysopen(my $f, $ARGV[0], O_RDWR | O_CREAT) or die "$ARGV[0]: $!";
    my $l = pack("s s x![q] q q l x![q]", F_WRLCK, 0, 0, 0, 0);
    fcntl($f, F_SETLKW, $l) or die "lock: $!";
    print "== dpkg\x27s lock held for 60 s by process $$\n"; sleep 60' \
    "$korijen/var/lib/dpkg/lock-frontend" &
}

pokreni() {  # the command, exactly as the README gives it
  local status=0 pocetak=$SECONDS
  echo "== $izdanje: $1"
  [ "$zakljucano" -eq 0 ] || drzi_zakljucano
  kao_korisnik "$1" || status=$?
  echo "== $izdanje: '$1' ended with status $status after $((SECONDS - pocetak)) s"
  [ "$status" -eq 0 ] || ukupno=1
}
# The package: installed from its file, run, purged.
provjeri_paket() {
  local pocetak=$SECONDS deb
  deb="$(cd "$radna/build/paket" && ls vjetromjer_*.deb)"
  mkdir -p "$korijen/tmp/paket"
  cp "$radna/build/paket/$deb" "$korijen/tmp/paket/"
  echo "== $izdanje: apt-get install --no-install-recommends ./$deb"
  # A new system's package lists are empty, as mmdebstrap leaves them.
  u_sustavu "apt-get update -q >/dev/null" || return 1
  u_sustavu "cd /tmp/paket && DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
    --no-install-recommends ./$deb >apt.log 2>&1 || { cat apt.log; exit 1; }
    grep -E 'newly installed' apt.log" || return 1
  u_sustavu "dpkg-query -L vjetromjer" >"$korijen/tmp/paket/datoteke"
  # The screenshot tool's own libraries, the virtual X server and AppStream's
  # own tool, after the package: nothing of theirs may stand in for what the
  # package needs.
  u_sustavu "DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    xvfb libxtst6 libpng16-16 appstream >/dev/null 2>&1" || return 1
  # What a software centre finds: AppStream's pool of installed components.
  # shellcheck disable=SC2016  # expanded in the new system
  u_sustavu 'appstreamcli refresh-cache --force >/dev/null 2>&1
    for k in vjetromjer:Vjetromjer prikaz_kvadra:Kvadar; do
      appstreamcli get "hr.vjetromjer.${k%%:*}" | grep -E "^(Identifier|Name|Icon):" | tr "\n" " "
      echo
      appstreamcli get "hr.vjetromjer.${k%%:*}" | grep -qx "Name: ${k#*:}" || exit 1
    done' || { echo "AppStream does not list the installed programs"; return 1; }
  pokreni_programe "" 2 || return 1
  u_sustavu "DEBIAN_FRONTEND=noninteractive apt-get purge -y -q vjetromjer >/dev/null" || return 1
  local ostalo=0 f
  while read -r f; do
    if [ -e "$korijen$f" ] && ! [ -d "$korijen$f" ]; then echo "left after purge: $f"; ostalo=1; fi
  done <"$korijen/tmp/paket/datoteke"
  # shellcheck disable=SC2016  # expanded in the new system
  u_sustavu 's="$(dpkg-query -W -f="\${Status}" vjetromjer 2>/dev/null || true)"
    [ -z "$s" ] || [ "${s% not-installed}" != "$s" ]' ||
    { echo "vjetromjer is still known to dpkg after purge"; ostalo=1; }
  [ "$ostalo" -eq 0 ] || return 1
  echo "== $izdanje: purged; none of its $(wc -l <"$korijen/tmp/paket/datoteke") paths is left" \
    "but shared folders ($((SECONDS - pocetak)) s)"
  debianovi_alati "$deb"
}
# Debian's own checks, by Debian's own tools from the archive. autopkgtest
# runs the package's tests (debian/tests) against the package installed in
# this system; what the check above added for itself is purged first, so
# that the tests' own Depends must bring what they use. piuparts installs,
# removes and purges the package in a fresh system of its own, made from
# the same archive, and compares that system's files before and after.
debianovi_alati() {  # the package's file, in /tmp/paket
  local pocetak=$SECONDS
  u_sustavu "DEBIAN_FRONTEND=noninteractive apt-get purge -y -q --autoremove \
    xvfb libxtst6 libpng16-16 appstream >/dev/null" || return 1
  u_sustavu "DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    autopkgtest piuparts debootstrap >/dev/null" || return 1
  mkdir "$korijen/tmp/izvor"
  kopiraj_izvore "$korijen/tmp/izvor"
  echo "== $izdanje: autopkgtest $(u_sustavu "dpkg-query -W -f='\${Version}' autopkgtest")"
  u_sustavu "autopkgtest --output-dir=/tmp/autopkgtest /tmp/izvor /tmp/paket/$1 -- null" ||
    { echo "== $izdanje: autopkgtest failed"; return 1; }
  echo "== $izdanje: piuparts $(u_sustavu "dpkg-query -W -f='\${Version}' piuparts")"
  local valjanost=()
  [ "$izdanje" != sid ] || valjanost=(--no-check-valid-until)
  u_sustavu "piuparts --distribution=$izdanje --mirror='$arhiva main' ${valjanost[*]} \
    /tmp/paket/$1 >/tmp/piuparts.log 2>&1 || { tail -n 60 /tmp/piuparts.log; exit 1; }
    tail -n 1 /tmp/piuparts.log" || { echo "== $izdanje: piuparts failed"; return 1; }
  echo "== $izdanje: autopkgtest and piuparts passed ($((SECONDS - pocetak)) s)"
}
if [ "$paket" -eq 1 ]; then
  status=0
  provjeri_paket || status=$?
  echo "== $izdanje: the Debian package's check ended with status $status"
  exit "$status"
fi

pokreni "bash skripte/pokreni.sh"
# With a dependency missing, or in one of the desktop's situations, the
# run command is what is checked; the test command installs the same way.
if [ -z "$bez_paketa" ] && [ "$jezik" = C.UTF-8 ] &&
  [ $((zakljucano + bez_sudoa + sudo_za_apt + los_izvor)) -eq 0 ]; then
  pokreni "bash skripte/testovi.sh"
fi
exit "$ukupno"
