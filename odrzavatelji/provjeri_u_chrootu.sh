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
#
# (The Debian package itself is judged by Debian's own builders and checks,
# sbuild, autopkgtest and piuparts: provjeri_debian.sh.)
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
#               "korisnik ALL=(root) NOPASSWD: /usr/bin/apt-get"): each
#               command must install what it needs and pass, the test
#               command's every stage as that plain user.
# --los-izvor   a third-party apt source without a Release file; the
#               command must name it and pass.
# --njemacki    the commands run in German (LANG=de_DE.UTF-8, a locale
#               made in the new system), so apt speaks German: what the
#               scripts say about apt must not depend on its language.
# In these situations but --sudo-za-apt only the run command runs.
#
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
    *) break ;;
  esac
done
izdanje="${1:-}"
uporaba="usage: $0 [--bez-apta [--bez-paketa PKG]] [--zakljucano] [--bez-sudoa] [--sudo-za-apt] [--los-izvor] [--njemacki] bookworm|trixie|sid [folder]"
case "$izdanje" in
  bookworm | trixie | sid) ;;
  *) echo "$uporaba" >&2; exit 2 ;;
esac
if { [ -n "$bez_paketa" ] && [ "$bez_apta" -eq 0 ]; } || [ $((bez_sudoa + sudo_za_apt)) -eq 2 ]; then
  echo "$uporaba" >&2; exit 2
fi
# The name goes into a command in the new system: only a Debian package
# name is taken.
if [ -n "$bez_paketa" ] && ! [[ "$bez_paketa" =~ ^[a-z0-9][a-z0-9+.-]+$ ]]; then
  echo "$0: '$bez_paketa' is not a Debian package name" >&2; exit 2
fi
[ "$(id -u)" -eq 0 ] || { echo "$0: run it as root (mounts and chroot)" >&2; exit 2; }
command -v mmdebstrap >/dev/null || { echo "$0: install mmdebstrap first" >&2; exit 2; }

source odrzavatelji/arhiva.sh

korijen="${2:-}"
zadrzi=1
if [ -z "$korijen" ]; then
  korijen="$(mktemp -d -t chroot-"$izdanje".XXXXXX)"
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
}
trap pospremi EXIT

# The new system in $korijen, with /proc, /sys and /dev of this machine and
# its name service. Its root is a mount point of its own, private, as a
# system's root is: the package's tests make a private mount namespace,
# which cannot be made where the root is no mount point.
napravi_sustav() {  # packages to include
  local pocetak=$SECONDS m
  echo "== $izdanje from $arhiva into $korijen"
  mmdebstrap --quiet --variant=apt "${apt_opcije[@]}" --include="$1" \
    "$izdanje" "$korijen" "deb $arhiva $izdanje main"
  echo "system made in $((SECONDS - pocetak)) s"
  mount --bind "$korijen" "$korijen"
  mount --make-private "$korijen"
  montirano+=("$korijen")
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
dom=/root

# mount: the README's commands' namespace lets go of this machine's root
# with it (umount).
dodatni=ca-certificates,git,passwd,mount
[ "$sudo_za_apt" -eq 0 ] || dodatni+=,sudo
[ "$jezik" = C.UTF-8 ] || dodatni+=,locales
napravi_sustav "$dodatni"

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

# The README's command, as the checkout's owner, in a mount namespace of
# its own whose root is the new system (pivot_root): the kernel lets no
# chrooted process make a user namespace, which the test command's
# package stage makes for a plain user. The chroot to the namespace's own
# root then only changes the user.
kao_korisnik() {
  # shellcheck disable=SC2016  # expanded by the shell in the namespace
  unshare --mount --propagation private sh -c 'cd "$1" && mkdir -p .stari-korijen &&
    pivot_root . .stari-korijen && umount -l .stari-korijen && rmdir .stari-korijen &&
    shift && exec "$@"' sh "$korijen" \
    chroot --userspec="$korisnik:$korisnik" . /usr/bin/env -i HOME="$dom" \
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
pokreni "bash skripte/pokreni.sh"
# With a dependency missing, or in one of the desktop's situations, the
# run command is what is checked; the test command installs the same way.
# A user whose sudo allows apt-get runs the test command too: its stages
# as a plain user.
if [ -z "$bez_paketa" ] && [ "$jezik" = C.UTF-8 ] &&
  [ $((zakljucano + bez_sudoa + los_izvor)) -eq 0 ]; then
  pokreni "bash skripte/testovi.sh"
fi
exit "$ukupno"
