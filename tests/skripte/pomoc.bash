# shellcheck shell=bash
# Loaded by every bats file of the scripts' tests: bats' helper libraries,
# and a scratch copy of the tree in which the real scripts run against a
# small stand-in project (zamjena/) and stand-ins for every tool that
# changes a machine (lazni_alati/lazni.sh), so that each run takes seconds,
# touches neither the real build folders nor the machine.
#
# ctest hands the cases VJ_IZVOR (the project's sources) and VJ_GRADNJA (its
# build, whose programs and tools some cases run); run by hand, the sources
# are found from this file and the build is ./build of them.
bats_load_library bats-support
bats_load_library bats-assert
bats_load_library bats-file

VJ_IZVOR="${VJ_IZVOR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
VJ_GRADNJA="${VJ_GRADNJA:-$VJ_IZVOR/build}"
ZAMJENA="$VJ_IZVOR/tests/skripte/zamjena"
LAZNI_ALATI="$VJ_IZVOR/tests/skripte/lazni_alati"
# The scripts' cases see no display, not even the desktop's from which the
# tests were started: a script that fell back to it would open windows
# there. A case that needs one starts a server of its own (xvfb below).
unset DISPLAY WAYLAND_DISPLAY
# What the scripts print is read in English.
export LC_ALL=C.UTF-8

# The commands that change a machine, as far as the scripts could reach
# them: every scratch tree plays them by stand-ins first on its PATH, and
# every PATH made for a script without apt leaves them out.
ALATI_KOJI_MIJENJAJU=(apt apt-get dpkg dpkg-query sudo mmdebstrap mount umount chroot
  unshare pivot_root useradd)
# The unprivileged user as which a case run by root runs a script that
# must meet permissions.
NITKO=nobody

# The scratch tree K: the real scripts, the stand-in project with a small
# source in each folder that the static checks read, the stand-ins' folder
# L at the head of the scripts' PATH, the scenario file that tells the
# stand-ins what to do, the log of their calls, and a temporary folder T
# for the scripts beside the tree (a copy of the tree made there must not
# copy itself), open to every user as /tmp is. Both made outside bats' own
# folders, which only the user running bats may enter, and removed by
# ukloni_stablo.
napravi_stablo() {
  STABLO="$(mktemp -d "${TMPDIR:-/tmp}/stablo.XXXXXX")"
  chmod 755 "$STABLO"
  K="$STABLO/k"
  mkdir -m 755 "$K"
  cp -r "$VJ_IZVOR/skripte" "$VJ_IZVOR/odrzavatelji" "$K/"
  cp "$ZAMJENA/CMakeLists.txt" "$K/CMakeLists.txt"
  mkdir -p "$K/tests/instalacija" "$K/bench" "$K/snimka" "$K/.ci"
  cp "$ZAMJENA/ocekivane_datoteke.txt" "$K/tests/instalacija/"
  local mapa
  for mapa in osnova prozor primitivi vjetromjer prikaz_kvadra alati; do
    mkdir -p "$K/$mapa"
    cp "$ZAMJENA/mala.cpp" "$K/$mapa/mala.cpp"
  done
  echo '#pragma once' >"$K/prozor/postavljanje.hpp"
  # The window's source includes a header that the build makes.
  { echo '#include "ikona.hpp"'; cat "$ZAMJENA/mala.cpp"; } >"$K/prozor/mala.cpp"
  # The Debian package's checks (a real package build, lintian, two more
  # builds) belong to the project, not to the stand-in: here they pass, or
  # fail when VJ_KVAR names paket:deb; with paket:pise they pass but write
  # over a file of the tree; with paket:urednik an editor writes a file of
  # its own into the tree meanwhile.
  # Like lintian, they leave a file in their temporary folder.
  cat >"$K/odrzavatelji/provjeri_paket.sh" <<'EOF'
#!/usr/bin/env bash
echo "Debian package: the stand-in's checks of $1"
mktemp >/dev/null
[[ " ${VJ_KVAR:-} " != *" paket:pise "* ]] || echo 'a log' >CMakeLists.txt
# paket:urednik: meanwhile an editor writes its swap file into the tree.
[[ " ${VJ_KVAR:-} " != *" paket:urednik "* ]] || echo 'swap' >.CMakeLists.txt.swp
[[ " ${VJ_KVAR:-} " != *" paket:deb "* ]]
EOF
  L="$K/lazni"
  mkdir "$L"
  # Copied, so that a user who cannot read the source tree (a checkout in
  # root's home) still runs it.
  cp "$LAZNI_ALATI/lazni.sh" "$L/"
  lazni "${ALATI_KOJI_MIJENJAJU[@]}" dpkg-checkbuilddeps shellcheck
  # Who runs a script is the scenario's (KORIJEN), not the case's.
  lazni id
  SCENARIJ="$K/scenarij.sh" POZIVI="$K/pozivi.txt"
  : >"$SCENARIJ"
  : >"$POZIVI"
  T="$STABLO/tmp"
  mkdir -m 1777 "$T"
  # The environment in which a script meets the stand-ins, as env's
  # arguments (a later PATH= among a command's own takes its place).
  LAZNI=("PATH=$L:$PATH" "VJ_SCENARIJ=$SCENARIJ" "VJ_POZIVI=$POZIVI" "TMPDIR=$T")
}

ukloni_stablo() {
  [ -n "${STABLO:-}" ] || return 0
  chmod -R u+rwX "$STABLO" 2>/dev/null || true
  rm -rf "$STABLO"
}

# One more command played by the stand-in.
lazni() {
  local alat
  for alat in "$@"; do ln -sf lazni.sh "$L/$alat"; done
}

# The scenario's lines, NAME=VALUE each (lazni.sh lists them).
scenarij() {
  printf '%s\n' "$@" >>"$SCENARIJ"
}

# pokreni [NAME=VALUE...] SCRIPT [ARGUMENT...]: runs a script of the tree
# (a bare name is one of skripte/, a path is the tree's) with bash, through
# bats' run, with the stand-ins and the settings given. $status and $output
# (standard output and error together) are the script's.
pokreni() {
  local okolina=("${LAZNI[@]}")
  while [[ "${1:-}" =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; do okolina+=("$1"); shift; done
  local skripta="$1"
  shift
  [[ "$skripta" == */* ]] || skripta="skripte/$skripta"
  run env "${okolina[@]}" "$BASH" "$K/$skripta" "$@"
}

# Runs a command as the unprivileged user NITKO when the case runs as root
# (whom no permission stops), else as the user running the case.
kao_korisnik() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid="$NITKO" --regid="$(id -g "$NITKO")" --clear-groups -- "$@"
  else
    "$@"
  fi
}

# The calls that the stand-ins logged, one a line.
pozivi() {
  cat "$POZIVI"
}

# The number of lines of $output.
broj_redova() {
  [ -z "$output" ] && { echo 0; return; }
  printf '%s\n' "$output" | wc -l
}

# A private X server for a case: its display in XVFB_ZASLON (and DISPLAY
# for the commands that the case starts itself), stopped by zaustavi_xvfb.
xvfb() {  # [Xvfb option...]
  local fd broj
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -nolisten tcp -noreset "$@" >/dev/null 2>&1 &
  XVFB_PID=$!
  read -r -t 60 broj <&"$fd" || { echo "Xvfb did not start within 60 s" >&2; return 1; }
  exec {fd}<&-
  export XVFB_ZASLON=":$broj"
}

zaustavi_xvfb() {
  [ -n "${XVFB_PID:-}" ] || return 0
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
}

# Waits until a command succeeds, trying every tenth of a second, at most
# the seconds given (a deadline that ends only a hung case).
cekaj_dok() {  # seconds, command...
  local rok=$(($(date +%s) + $1))
  shift
  until "$@"; do
    [ "$(date +%s)" -lt "$rok" ] || return 1
    sleep 0.1
  done
}

# Fails the case unless a line of the file matches the extended regular
# expression (bats-file's assert_file_contains takes a basic one).
sadrzi() {  # file, regular expression
  grep -qE -- "$2" "$1" || fail "no line of $1 matches: $2"
}

# A folder standing for a system's PATH without apt and dpkg: a link to
# every command of the usual folders, but for apt's, dpkg's, those that
# change a machine and those named.
put_bez() {  # folder, command...
  local mapa=$1
  shift
  mkdir -p "$mapa"
  # Every command of the usual folders, the first of each name, linked at
  # once.
  find /usr/local/sbin /usr/local/bin /usr/sbin /usr/bin /sbin /bin -mindepth 1 -maxdepth 1 \
    -printf '%f %p\n' 2>/dev/null | awk '!vidjeno[$1]++' |
    grep -vE "^($(printf '%s|' apt-cache apt-config apt-mark "${ALATI_KOJI_MIJENJAJU[@]}" "$@" |
      sed 's/[.+]/\\&/g; s/|$//')) " | cut -d' ' -f2- | xargs -r -d '\n' ln -s -t "$mapa" --
}

# A new scenario and an empty log of calls, for the next row of a table.
iznova() {
  : >"$SCENARIJ"
  : >"$POZIVI"
}
