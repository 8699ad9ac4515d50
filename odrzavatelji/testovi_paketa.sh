#!/usr/bin/env bash
# Who runs it: provjeri_paket.sh, in the test command's package stage, on
# the package just built and on copies of it with faults planted;
# provjeri_debian.sh krizno, in the system it makes, on the package of
# another architecture installed there; a maintainer may run it after
# changing debian/tests. It runs the package's own tests (debian/tests, as
# autopkgtest runs them) against a package's unpacked contents, without
# installing anything, or against the package installed. Against the
# contents, each test runs in a private mount namespace in which their usr/
# lies over /usr and an empty /var/cache takes the caches the tests refresh
# (AppStream's), so that the machine's own files are neither read in their
# place nor changed. As autopkgtest does, a test fails on a status other
# than 0 or on anything written to standard error.
#
#   bash odrzavatelji/testovi_paketa.sh CONTENTS|--instalirano [TEST...]
#
# CONTENTS is a folder holding the package's files (dpkg-deb -x), or
# --instalirano for the package installed in this system, whose tests then
# run in no namespace, against the system's own /usr; with no
# TEST named, every test of debian/tests/control runs, in its order. Each
# test's output is shown, then one line "TEST: PASS" or "TEST: FAIL ...".
# The status is 0 when every test passed. As root the namespace is a plain
# one; any other user is mapped to root in a user namespace of their own.
set -euo pipefail
# A CDPATH from the environment would send a relative cd (this one, and
# the script's later ones) into a folder of the same name elsewhere.
unset CDPATH
cd -- "$(dirname -- "$0")/.."
[ $# -ge 1 ] || { echo "usage: $0 CONTENTS|--instalirano [TEST...]" >&2; exit 2; }
sadrzaj=""
if [ "$1" != --instalirano ]; then
  [ -d "$1/usr" ] || { echo "$0: $1 holds no usr/ of a package" >&2; exit 2; }
  sadrzaj="$(cd -- "$1" && pwd)"
fi
shift

# The tests that the control file names, in its order.
mapfile -t svi < <(sed -n 's/^Tests: *//p' debian/tests/control | tr -s ', ' '\n' | grep -v '^$')
testovi=("$@")
[ ${#testovi[@]} -gt 0 ] || testovi=("${svi[@]}")
for t in "${testovi[@]}"; do
  case " ${svi[*]} " in
    *" $t "*) ;;
    *) echo "$0: debian/tests/control names no test $t" >&2; exit 2 ;;
  esac
done

# What runs each test: for the installed package, bash as it is; for a
# package's contents, bash in a private mount namespace in which the
# contents lie over /usr.
pokretac=(bash)
if [ -n "$sadrzaj" ]; then
  odvojeno=(unshare --mount --propagation private)
  [ "$(id -u)" -eq 0 ] || odvojeno=(unshare --map-root-user --mount --propagation private)
  if ! "${odvojeno[@]}" true 2>/dev/null; then
    echo "$0: the package's tests need a private mount namespace, which '${odvojeno[*]}'" \
      "could not make here: run the package stage as root, or allow unprivileged user" \
      "namespaces (sysctl kernel.unprivileged_userns_clone=1); in a chroot, its root must be" \
      "a mount point (mount --bind ROOT ROOT)." >&2
    exit 1
  fi
  # shellcheck disable=SC2016  # expanded by the shell in the namespace
  pokretac=("${odvojeno[@]}" bash -c '
    set -e
    mount -t overlay overlay -o "lowerdir=$1/usr:/usr" /usr
    mount -t tmpfs tmpfs /var/cache
    exec bash "$2"' bash "$sadrzaj")
fi

radna="$(mktemp -d)"
trap 'rm -rf "$radna"' EXIT
neuspjelih=0
for t in "${testovi[@]}"; do
  mkdir "$radna/$t" "$radna/$t.dom"
  status=0
  # A home of the test's own: what a program keeps per user stays out of
  # the home of whoever runs the check.
  AUTOPKGTEST_TMP="$radna/$t" HOME="$radna/$t.dom" "${pokretac[@]}" "debian/tests/$t" \
    >"$radna/$t.out" 2>"$radna/$t.err" || status=$?
  sed "s/^/$t: /" "$radna/$t.out"
  if [ -s "$radna/$t.err" ]; then
    sed "s/^/$t (stderr): /" "$radna/$t.err"
  fi
  if [ "$status" -ne 0 ]; then
    echo "$t: FAIL (status $status)"
    neuspjelih=$((neuspjelih + 1))
  elif [ -s "$radna/$t.err" ]; then
    echo "$t: FAIL (wrote on standard error)"
    neuspjelih=$((neuspjelih + 1))
  else
    echo "$t: PASS"
  fi
done
[ "$neuspjelih" -eq 0 ]
