#!/usr/bin/env bash
# For maintainers: runs the README's two set-up commands, unchanged, in a
# fresh minimal Debian system, as a newcomer's machine would, and prints
# each command's time and status.
#
#   sudo bash skripte/provjeri_u_chrootu.sh bookworm|trixie [folder]
#
# The system is made with mmdebstrap (variant apt: the essential packages
# and apt, nothing else) from the Debian archive that this machine's apt is
# already configured with. main's committed state is cloned into it as a
# user's checkout, and the commands run there as root, with no display, so
# the run command takes its headless path. Everything is removed at the
# end unless a folder is given, in which the chroot is kept.
# Needs root (mounts and chroot) and the mmdebstrap package.
set -euo pipefail
cd "$(dirname "$0")/.."

izdanje="${1:-}"
case "$izdanje" in
  bookworm | trixie) ;;
  *) echo "usage: $0 bookworm|trixie [folder]" >&2; exit 2 ;;
esac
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

korijen="${2:-}"
zadrzi=1
if [ -z "$korijen" ]; then
  korijen="$(mktemp -d /tmp/chroot-"$izdanje".XXXXXX)"
  zadrzi=0
fi
montirano=()
pospremi() {
  local i
  for ((i = ${#montirano[@]} - 1; i >= 0; i--)); do
    umount -R -l "${montirano[i]}" 2>/dev/null || true
  done
  [ "$zadrzi" -eq 1 ] || rm -rf --one-file-system "$korijen"
}
trap pospremi EXIT

echo "== $izdanje from $arhiva into $korijen"
pocetak=$SECONDS
mmdebstrap --quiet --variant=apt --include=ca-certificates,git "$izdanje" "$korijen" \
  "deb $arhiva $izdanje main"
echo "system made in $((SECONDS - pocetak)) s"

for m in proc sys dev; do
  mkdir -p "$korijen/$m"
  mount --rbind "/$m" "$korijen/$m"
  mount --make-rslave "$korijen/$m"
  montirano+=("$korijen/$m")
done
cp /etc/resolv.conf "$korijen/etc/resolv.conf"

# A user's checkout of what is committed on main.
git clone --quiet --branch main "file://$PWD" "$korijen/root/vjetromjer"

ukupno=0
pokreni() {  # the command, exactly as the README gives it
  local status=0 pocetak=$SECONDS
  echo "== $izdanje: $1"
  chroot "$korijen" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 bash -c "cd /root/vjetromjer && $1" || status=$?
  echo "== $izdanje: '$1' ended with status $status after $((SECONDS - pocetak)) s"
  [ "$status" -eq 0 ] || ukupno=1
}
pokreni "bash skripte/pokreni.sh"
pokreni "bash skripte/testovi.sh"
exit "$ukupno"
