#!/usr/bin/env bash
# Stand-ins for the scripts' tests: for the commands that change a machine
# (apt, apt-get, dpkg, dpkg-query, sudo, mmdebstrap, mount, umount, chroot,
# unshare, pivot_root, useradd), for dpkg-checkbuilddeps, and for the static checks' tools (ShellCheck's, and in one test
# clang-tidy's, cppcheck's and clang-format's). Linked under those names into a
# scratch folder at the head of the PATH. What they
# do comes from the scenario file $VJ_SCENARIJ, lines of NAME=VALUE:
#   NEDOSTAJE="p q"      packages that dpkg-query does not know ("*": none)
#   STANJE_p="..."       dpkg-query's status line for package p
#   BRAVA=N              apt-get install waits N seconds for dpkg's lock
#   BRAVA_ISTEKLA=1      and then fails as apt does when its lock timeout
#                        passes with the lock still held
#   BRAVA_DRZI="..."     the process that holds it, as apt names it
#   UPDATE_PADA=URL      apt-get update fails for this source
#   INSTALL_PADA=1       apt-get install (or build-dep) fails with an apt error
#   INSTALL_PADA=bez_greske  it fails with no "E:" line
# (apt-get install and build-dep without -y ask, and with no terminal give
# up with status 1, as apt does)
#   GRADNJA_NEZADOVOLJENA=1  dpkg-checkbuilddeps finds Build-Depends missing
#   SUDO=sve|samo_apt|odbija
#                        sudo runs anything; only apt-get (as a rule
#                        "user ALL=(root) NOPASSWD: /usr/bin/apt-get" does);
#                        nothing
# and for who runs a script (id -u; without KORIJEN, the real id's answer):
#   KORIJEN=1            id -u says 0 (root), whoever runs it; KORIJEN=0
#                        says 1000 (a user), also to root
# and, for the maintainers' chroot check (linked only by its test):
#   CHROOT_PADA="text"   a command run through chroot whose words contain
#                        the text ends with status 1
# and, for the maintainers' check with Debian's builders (linked only by
# its tests):
#   SBUILD_PADA=1        sbuild fails as a failed build does
#   SBUILD_PADA=404      sbuild fails as one whose dependency the archive
#                        lists but cannot serve does
#   SBUILD_BEZ_TESTOVA=1 its log shows no build-time test run
#   SBUILD_ELF=PATH      the programs of the package that sbuild makes are
#                        copies of this file (/bin/true by default)
#   SBUILD_ARHITEKTURA=A its control file names architecture A (by default
#                        the --host one, which its file's name always bears)
#   AUTOPKGTEST_PADA=1   autopkgtest reports a failed test (status 4)
#   PIUPARTS_PADA=1      piuparts fails
#   BEZ_PODIDOVA=1       getsubids finds no subordinate ids
#   SUSTAV_BEZ=PROGRAM   the system that mmdebstrap makes for its hooks
#                        lacks /usr/bin/PROGRAM (Xvfb or xkbcomp)
# sbuild writes a line of progress on standard error, and otherwise leaves
# in its --build-dir a log whose tests all passed and a real package of its
# --host architecture (this machine's by default), with its debug symbols'
# package beside it;
# newuidmap, qemu-aarch64 and qemu-i386 do nothing.
# and, for the package command:
#   DEB_PADA=1           dpkg-buildpackage fails as a failed build does;
#                        otherwise it leaves a package's four files beside
#                        the source folder, as the real one does
# and, for the static checks:
#   VJ_KVAR (environment) with staticke:shellcheck: shellcheck reports a
#                        finding (otherwise it finds nothing)
# dpkg-deb builds, unpacks and lists packages that are tar archives.
# mmdebstrap makes an empty archive for a target that names a tarball, else
# the folders of an empty system (with empty files for apt's
# and dpkg's tools), git clone an empty folder (other git commands are the
# real git's); dpkg answers --print-architecture as the real one and does
# nothing else; pivot_root, useradd and apt do nothing, and so do mount and
# umount, but for their table of mounts (VJ_MONTIRANO, below);
# unshare makes no namespace and runs its command; chroot runs
# nothing (but logs the new system's locale, sudo and apt configuration,
# and which of apt's and dpkg's tools are left, before a command as another
# user).
# Every call but id's is logged, one line each, to $VJ_POZIVI: the command and its
# arguments, with "sudo " before it when sudo ran it; sudo's own calls as
# "[sudo] " and its arguments. apt-get speaks German
# when the locale that gettext would take (LC_ALL, LC_MESSAGES, LANG) is
# German, as a translated apt does. Nothing here touches the system.
set -u
# shellcheck source=/dev/null
source "$VJ_SCENARIJ"
ime="$(basename "$0")"
# apt's and dpkg's tools, which every new system that mmdebstrap makes has.
apt_alati=(apt apt-get apt-cache apt-config apt-mark dpkg dpkg-query)
if [ "$ime" = id ]; then
  :  # asked by every script of any user, and changes nothing: not logged
elif [ "$ime" = sudo ]; then
  echo "[sudo] $*" >>"$VJ_POZIVI"
else
  echo "${VJ_PREKO_SUDA:+sudo }$ime $*" >>"$VJ_POZIVI"
fi

njemacki() {
  local jezik="${LC_ALL:-${LC_MESSAGES:-${LANG:-C}}}"
  [[ "$jezik" == de* ]]
}

case "$ime" in
  dpkg-query)
    # -W [-f FORMAT] PACKAGE...: for each package that it knows, FORMAT with
    # ${Package} and ${Status} filled in and its escapes (\n) read; each
    # package it does not know named on stderr, and then status 1.
    # shellcheck disable=SC2016  # dpkg-query's fields, not the shell's
    format='${Package}\t${Version}\n'
    paketi=()
    while [ $# -gt 0 ]; do
      case "$1" in
        -f | --showformat) format="$2"; shift ;;
        -f=* | --showformat=*) format="${1#*=}" ;;
        -*) ;;
        *) paketi+=("$1") ;;
      esac
      shift
    done
    status=0
    for paket in "${paketi[@]}"; do
      if [ "${NEDOSTAJE:-}" = "*" ] || [[ " ${NEDOSTAJE:-} " == *" $paket "* ]]; then
        echo "dpkg-query: no packages found matching $paket" >&2
        status=1
        continue
      fi
      stanje_varijabla="STANJE_${paket//[^a-zA-Z0-9_]/_}"
      # shellcheck disable=SC2016  # dpkg-query's fields, not the shell's
      zapis="${format//'${Package}'/$paket}"
      # shellcheck disable=SC2016
      printf '%b' "${zapis//'${Status}'/${!stanje_varijabla:-install ok installed}}"
    done
    exit "$status"
    ;;
  apt-get)
    case " $* " in
      *" update "*)
        if [ -n "${UPDATE_PADA:-}" ]; then
          if njemacki; then
            echo "E: Das Depot »${UPDATE_PADA} bookworm Release« enthält keine Release-Datei."
          else
            echo "E: The repository '${UPDATE_PADA} bookworm Release' does not have a Release file."
          fi
          echo "E: Some index files failed to download. They have been ignored, or old ones used instead."
          exit 100
        fi
        ;;
      *" install "* | *" build-dep "*)
        # Without -y apt asks before it installs, and with no terminal to
        # answer it gives up, as the real one does.
        if [[ " $* " != *" -y "* && " $* " != *" --yes "* && " $* " != *" --assume-yes "* ]]; then
          echo "After this operation, 10.2 MB of additional disk space will be used."
          echo "Do you want to continue? [Y/n] Abort."
          exit 1
        fi
        if [ "${BRAVA:-0}" -gt 0 ]; then
          if njemacki; then
            echo "Warten auf Sperre für Zwischenspeicher: Sperre konnte nicht erlangt werden, sie wird von Prozess ${BRAVA_DRZI} gehalten."
          else
            echo "Waiting for cache lock: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process ${BRAVA_DRZI}..."
          fi
          sleep "$BRAVA"
          if [ -n "${BRAVA_ISTEKLA:-}" ]; then
            # apt's lock timeout has passed and the lock is still held.
            echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process ${BRAVA_DRZI}"
            echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?"
            exit 100
          fi
        fi
        if [ "${INSTALL_PADA:-}" = bez_greske ]; then
          # A failure that apt reports with no error line of its own.
          echo "Setting up nepostojeci (1.0) ..."
          echo "Segmentation fault"
          exit 1
        elif [ -n "${INSTALL_PADA:-}" ]; then
          echo "E: Unable to locate package nepostojeci"
          exit 100
        fi
        ;;
    esac
    ;;
  id)
    if [ "${KORIJEN:-}" = 1 ] && [ "$*" = -u ]; then
      echo 0
    elif [ "${KORIJEN:-}" = 0 ] && [ "$*" = -u ]; then
      echo 1000
    else
      exec -a id "$(PATH=/usr/bin:/bin command -v id)" "$@"
    fi
    ;;
  mmdebstrap)
    # As the real one, it needs at least a suite and a target.
    [ $# -ge 2 ] || { echo "E: mmdebstrap: no suite and target given" >&2; exit 1; }
    korijen="${*: -2:1}"
    if [ "$korijen" = /dev/null ]; then
      # A system that is made only for its hooks: its root is VJ_SUSTAV (a
      # scratch folder when unset), with the X server's programs of the
      # packages it includes and the files of each package file it
      # includes, and its --customize-hooks run in order as the real one
      # runs them: copy-in copies into it, copy-out copies out of it and
      # fails for what the system lacks, and any other hook runs as a
      # shell command with the root as $1, its failure failing mmdebstrap.
      sustav="${VJ_SUSTAV:-$(mktemp -d)}"
      mkdir -p "$sustav/usr/bin" "$sustav/tmp"
      for b in Xvfb xkbcomp; do
        [ "${SUSTAV_BEZ:-}" = "$b" ] || echo "the $b of the new system" >"$sustav/usr/bin/$b"
      done
      for a in "$@"; do
        [[ "$a" == --include=*.deb ]] || continue
        dpkg-deb -x "${a#*=}" "$sustav" || exit 1
      done
      for a in "$@"; do
        [[ "$a" == --customize-hook=* ]] || continue
        kuka="${a#*=}"
        case "$kuka" in
          copy-in\ *)
            read -r -a rijeci <<<"$kuka"
            mkdir -p "$sustav${rijeci[-1]}"
            cp -r "${rijeci[@]:1:${#rijeci[@]}-2}" "$sustav${rijeci[-1]}/" || exit 1
            ;;
          copy-out\ *)
            read -r -a rijeci <<<"$kuka"
            for izvor in "${rijeci[@]:1:${#rijeci[@]}-2}"; do
              [ -e "$sustav$izvor" ] || { echo "E: copy-out: $izvor is not in the system" >&2; exit 1; }
              cp -r "$sustav$izvor" "${rijeci[-1]}/" || exit 1
            done
            ;;
          *)
            sh -c "$kuka" mmdebstrap "$sustav" ||
              { echo "E: mmdebstrap: the hook failed: $kuka" >&2; exit 1; }
            ;;
        esac
      done
      [ -n "${VJ_SUSTAV:-}" ] || rm -rf "$sustav"
      exit 0
    fi
    # A target that names a tarball gets one (an empty archive), as the real
    # one writes it: its folder must exist.
    if [[ "$korijen" == *.tar ]]; then
      tar -cf "$korijen" -T /dev/null || exit 1
      exit 0
    fi
    mkdir -p "$korijen"/{etc/apt/sources.list.d,var/lib/dpkg,root,home}
    # The sudo package, when included, brings its rules' folder.
    [[ "$*" != *--include=*sudo* ]] || mkdir -p "$korijen/etc/sudoers.d"
    mkdir -p "$korijen/usr/bin"
    for n in "${apt_alati[@]}"; do : >"$korijen/usr/bin/$n"; done
    ;;
  sbuild)
    izgradnja="" domacin="$(PATH="$(getconf PATH)" dpkg --print-architecture)"
    for a in "$@"; do
      case "$a" in
        --build-dir=*) izgradnja="${a#*=}" ;;
        --host=*) domacin="${a#*=}" ;;
      esac
    done
    zapis="$izgradnja/vjetromjer_1.0.0_$domacin.build"
    echo "I: sbuild's own progress" >&2
    if [ "${SBUILD_PADA:-}" = 404 ]; then
      printf 'Get:4 http://deb.debian.org/debian trixie/main s390x libgcc-s1 s390x 14.2.0-19\n' >"$zapis"
      printf 'Err:5 http://deb.debian.org/debian trixie/main s390x libc6 s390x 2.41-12\n' >>"$zapis"
      printf '  404  Not Found [IP: 192.0.2.1 80]\nStatus: given-back\n' >>"$zapis"
      exit 1
    elif [ -n "${SBUILD_PADA:-}" ]; then
      printf 'CMake Error: Could NOT find PNG\nStatus: failed\n' >"$zapis"
      exit 1
    fi
    if [ -n "${SBUILD_BEZ_TESTOVA:-}" ]; then
      printf 'Status: successful\n' >"$zapis"
    else
      printf '100%% tests passed, 0 tests failed out of 22\nStatus: successful\n' >"$zapis"
    fi
    paket="$(mktemp -d)"
    mkdir -p "$paket/DEBIAN" "$paket/usr/bin"
    printf 'Package: vjetromjer\nVersion: 1.0.0\nArchitecture: %s\nMaintainer: z <z@example.org>\nDescription: z\n' \
      "${SBUILD_ARHITEKTURA:-$domacin}" >"$paket/DEBIAN/control"
    for p in vjetromjer prikaz_kvadra; do cp "${SBUILD_ELF:-/bin/true}" "$paket/usr/bin/$p"; done
    dpkg-deb --root-owner-group -b "$paket" "$izgradnja/vjetromjer_1.0.0_$domacin.deb" >/dev/null
    # and, as a real build does, the package of the debug symbols beside it
    sed -i 's/^Package: vjetromjer$/Package: vjetromjer-dbgsym/' "$paket/DEBIAN/control"
    rm -rf "${paket:?}/usr/bin"
    dpkg-deb --root-owner-group -b "$paket" "$izgradnja/vjetromjer-dbgsym_1.0.0_$domacin.deb" \
      >/dev/null
    rm -rf "$paket"
    ;;
  autopkgtest)
    echo "autopkgtest [00:00:00]: autopkgtest's own progress" >&2
    echo "autopkgtest [00:00:00]: @@@@@@@@@@@@@@@@@@@@ summary"
    if [ -n "${AUTOPKGTEST_PADA:-}" ]; then
      echo "programi             FAIL non-zero exit status 1"
      exit 4
    fi
    echo "programi             PASS"
    ;;
  piuparts)
    echo "0m0.0s INFO: piuparts's own progress" >&2
    [ -z "${PIUPARTS_PADA:-}" ] || { echo "ERROR: FAIL: Package purging left files on system"; exit 1; }
    echo "PASS: All tests."
    ;;
  getsubids)
    [ -z "${BEZ_PODIDOVA:-}" ] || exit 1
    echo "0: $1 100000 65536"
    ;;
  dpkg-checkbuilddeps)
    # Whether the Build-Depends are all installed: its status, and what is
    # missing on standard error, as the real one says it.
    if [ -n "${GRADNJA_NEZADOVOLJENA:-}" ]; then
      echo "dpkg-checkbuilddeps: error: Unmet build dependencies: debhelper-compat (= 13)" >&2
      exit 1
    fi
    ;;
  dpkg)
    # Only the question that changes nothing is the real dpkg's.
    if [ "$*" = --print-architecture ]; then
      exec env PATH="$(getconf PATH)" dpkg "$@"
    fi
    ;;
  git)
    # A clone is an empty folder; what only reads (rev-parse, ls-files) is
    # the real git's.
    if [ "${1:-}" = clone ]; then
      mkdir -p "${!#}"
    else
      exec env PATH="$(getconf PATH)" git "$@"
    fi
    ;;
  dpkg-deb)
    # A package is a tar archive here, made the same way each time:
    # -b FOLDER FILE makes one (--root-owner-group as the real one's owners),
    # --raw-extract FILE FOLDER unpacks it, -x FILE FOLDER its files alone,
    # -c FILE lists it.
    case "$1" in
      --root-owner-group) shift ;;
    esac
    case "$1" in
      -b | --build)
        tar --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner -C "$2" -cf "$3" .
        ;;
      -R | --raw-extract) mkdir -p "$3" && tar -C "$3" -xf "$2" ;;
      -x | --extract) mkdir -p "$3" && tar -C "$3" --exclude=./DEBIAN -xf "$2" ;;
      -c | --contents) tar -tvf "$2" ;;
      *) echo "dpkg-deb: the stand-in does not take $*" >&2; exit 2 ;;
    esac
    ;;
  dpkg-buildpackage)
    if [ -n "${DEB_PADA:-}" ]; then
      echo "dh_auto_build: error: cd obj-x86_64-linux-gnu && make -j2 returned exit code 2"
      echo "dpkg-buildpackage: error: debian/rules binary subprocess returned exit status 2"
      exit 2
    fi
    for f in vjetromjer_1.0.0_amd64.deb vjetromjer-dbgsym_1.0.0_amd64.deb \
      vjetromjer_1.0.0_amd64.buildinfo vjetromjer_1.0.0_amd64.changes; do
      echo "built in $PWD" >"../$f"
    done
    ;;
  unshare)
    # Makes no namespace: its options are skipped, its command run.
    while [ $# -gt 0 ] && [[ "$1" == -* ]]; do
      [ "$1" = --propagation ] && shift
      shift
    done
    exec "$@"
    ;;
  pivot_root) ;;
  mount)
    # With VJ_MONTIRANO, a table of what is mounted, a point a line with
    # its propagation: --bind and --rbind add the target, --make-private
    # and --make-rslave set its propagation.
    [ -n "${VJ_MONTIRANO:-}" ] || exit 0
    case "${1:-}" in
      --bind | --rbind) echo "$3 shared" >>"$VJ_MONTIRANO" ;;
      --make-private | --make-rslave)
        sed -i "s|^$2 [a-z]*\$|$2 ${1#--make-}|" "$VJ_MONTIRANO"
        ;;
    esac
    ;;
  umount)
    # -R takes the point and every one below it off the table.
    [ -n "${VJ_MONTIRANO:-}" ] || exit 0
    tocka="${!#}"
    [ ! -f "$VJ_MONTIRANO" ] || awk -v t="$tocka" '$1 != t && index($1, t "/") != 1' \
      "$VJ_MONTIRANO" >"$VJ_MONTIRANO.novo" && mv "$VJ_MONTIRANO.novo" "$VJ_MONTIRANO"
    ;;
  chroot)
    # With VJ_MONTIRANO, what of the new root is mounted when a command runs
    # in it: "  > mounted: / P, /proc P, /sys P, /dev P" (P its propagation)
    # for each that is.
    if [ -n "${VJ_MONTIRANO:-}" ]; then
      novi="${1:-}"
      [[ "$novi" != --userspec=* ]] || novi="${2:-}"
      novi="$(cd "$novi" 2>/dev/null && pwd)"
      montirano=""
      for m in "" /proc /sys /dev; do
        p="$(awk -v t="$novi$m" '$1 == t { print $2 }' "$VJ_MONTIRANO" 2>/dev/null)"
        [ -z "$p" ] || montirano+="${montirano:+, }${m:-/} $p"
      done
      echo "  > mounted: $montirano" >>"$VJ_POZIVI"
    fi
    # When a command runs as another user (the README's, as the checkout's
    # owner), what has been written into the new system's locale, sudo and
    # apt configuration is logged too, each line as "  > FILE: LINE", and
    # which of apt's and dpkg's tools its PATH still has.
    if [[ "${1:-}" == --userspec=* ]] && [ -d "${2:-}" ]; then
      for f in "$2"/etc/locale.gen "$2"/etc/sudoers.d/* "$2"/etc/apt/sources.list.d/*; do
        [ ! -f "$f" ] || sed "s|^|  > ${f#"$2"/}: |" "$f" >>"$VJ_POZIVI"
      done
      alati=""
      for n in "${apt_alati[@]}"; do
        for m in usr/bin bin usr/sbin sbin; do
          [ ! -e "$2/$m/$n" ] || alati+=" $m/$n"
        done
      done
      echo "  > on the PATH:$alati" >>"$VJ_POZIVI"
    fi
    if [ -n "${CHROOT_PADA:-}" ] && [[ "$*" == *"$CHROOT_PADA"* ]]; then
      echo "a failure planted in: $*" >&2
      exit 1
    fi
    ;;
  sudo)
    argumenti=("$@")
    while [ ${#argumenti[@]} -gt 0 ] && [[ "${argumenti[0]}" == -* ]]; do
      opcija="${argumenti[0]}"
      argumenti=("${argumenti[@]:1}")
      case "$opcija" in
        -v)
          [ "${SUDO:-}" = sve ] && exit 0
          echo "sudo: a terminal is required to read the password; either use the -S option to read from standard input or configure an askpass helper" >&2
          echo "sudo: a password is required" >&2
          exit 1
          ;;
        -l)
          [ "${SUDO:-}" = sve ] && exit 0
          [ "${SUDO:-}" = samo_apt ] && [ "${argumenti[0]:-}" = apt-get ] && exit 0
          echo "Sorry, user $(id -un) is not allowed to execute '${argumenti[*]}' as root." >&2
          exit 1
          ;;
      esac
    done
    naredba="${argumenti[0]:-}"
    if [ "${SUDO:-}" = sve ] || { [ "${SUDO:-}" = samo_apt ] && [ "$naredba" = apt-get ]; }; then
      VJ_PREKO_SUDA=1 exec "${argumenti[@]}"
    fi
    echo "Sorry, user $(id -un) is not allowed to execute '${argumenti[*]}' as root." >&2
    exit 1
    ;;
  shellcheck)
    # Judges nothing (the test command's own static stage runs the real one
    # over every script), unless VJ_KVAR plants a finding: staticke:shellcheck.
    # A script made for it outside the tree (an absolute path) is logged
    # line by line, each after "  | ".
    for f in "$@"; do
      case "$f" in /*) [ ! -f "$f" ] || sed 's/^/  | /' "$f" >>"$VJ_POZIVI" ;; esac
    done
    if [[ " ${VJ_KVAR:-} " == *" staticke:shellcheck "* ]]; then
      echo "In ${!#} line 1: SC2086 (warning): a finding planted by the test" >&2
      exit 1
    fi
    ;;
esac
exit 0
