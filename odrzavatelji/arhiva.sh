# shellcheck shell=bash
# Sourced by the maintainers' checks that make fresh Debian systems
# (provjeri_u_chrootu.sh, provjeri_debian.sh), after they have set
# $izdanje: the Debian archive that this machine's apt already uses, and
# the apt options for that release.

# The first URI of a source that serves Debian's own suites (deb822 or
# one-line format).
arhiva="$(
  { grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}'
    grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list | awk '{print $2}'
  } | grep -m1 -E '/debian/?$' || true
)"
[ -n "$arhiva" ] || { echo "$0: no Debian archive found in apt's sources" >&2; exit 2; }
# For sid, the release file of the archive that this machine reaches may be
# past its validity date (archive snapshots are); apt is told to accept
# that, for sid only (Acquire::Check-Valid-Until "false", which mmdebstrap
# also writes into the new system's apt configuration).
apt_opcije=()
# shellcheck disable=SC2034,SC2154  # izdanje is set, apt_opcije used, by the scripts that source this
if [ "$izdanje" = sid ]; then
  apt_opcije=(--aptopt='Acquire::Check-Valid-Until "false"')
fi
