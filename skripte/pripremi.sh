#!/usr/bin/env bash
# Makes sure that what a task needs is there:
#   program   building and running the programs on a display;
#   zaslon    the same on a machine without one (the virtual X server and
#             what the screenshot tool is built from);
#   paket     building the Debian package: dpkg's tools and build-essential,
#             then the Build-Depends of debian/control, the one list of
#             what the package's build needs (apt-get build-dep);
#   testovi   building and running every test;
# any further arguments are Debian package names to add (a tool each).
#
# On Debian and its derivatives (apt-get and dpkg-query there) the missing
# packages are installed. Installing needs root: as another user, sudo is
# asked for apt-get alone, and only when something is missing.
#
# Elsewhere nothing is installed and no password is asked for: the tools
# are looked up on the PATH and the libraries with CMake's own modules (as
# the build looks them up), and if anything is missing the script ends with
# one message that names each missing piece.
set -euo pipefail
# A CDPATH from the environment would send a relative cd (this one, and
# the script's later ones) into a folder of the same name elsewhere.
unset CDPATH
cd -- "$(dirname -- "$0")/.."

program=(
  g++ cmake make
  libx11-dev libgl-dev libglu1-mesa-dev libpng-dev
  libgl1-mesa-dri libglx-mesa0
)
zaslon=("${program[@]}" xvfb libxtst-dev)
paket=(build-essential dpkg-dev)
testovi=(
  "${zaslon[@]}" pkg-config libxdamage-dev
  build-essential dpkg-dev debhelper lintian appstream
  python3 x11-apps x11-utils xdotool librsvg2-bin mount
  googletest libgtest-dev libgmock-dev
  valgrind desktop-file-utils man-db groff-base openbox fluxbox icewm
  clang-tidy clang-format cppcheck shellcheck
  weston xwayland
  bats bats-support bats-assert bats-file
)

skup="${1:-testovi}"
case "$skup" in
  program) paketi=("${program[@]}") ;;
  zaslon) paketi=("${zaslon[@]}") ;;
  paket) paketi=("${paket[@]}") ;;
  testovi) paketi=("${testovi[@]}") ;;
  *) echo "usage: $0 program|zaslon|paket|testovi [package...]" >&2; exit 2 ;;
esac
shift || true
dodatni=("$@")
paketi+=("${dodatni[@]}")

# ------------------------------------------------------------ without apt

# The command by which a tool is found, for the Debian package names that
# the scripts add; any other name is its own command.
naredba_paketa() {
  case "$1" in
    imagemagick) echo convert ;;
    *) echo "$1" ;;
  esac
}

provjeri_bez_apta() {
  local nedostaje=() n nadjena
  imam() { command -v "$1" >/dev/null 2>&1; }

  local prevodilac=""
  for n in "${CXX:-}" c++ g++ clang++; do
    if [ -n "$n" ] && imam "$n"; then prevodilac="$n"; break; fi
  done
  [ -n "$prevodilac" ] || nedostaje+=("a C++20 compiler (g++ or clang++)")
  if ! imam cmake; then
    nedostaje+=("CMake 3.20 or newer (cmake)")
  fi
  local generator=()
  if ! imam make; then
    if imam ninja; then generator=(-G Ninja); else nedostaje+=("a build tool for CMake (make or ninja)"); fi
  fi

  if [ "$skup" != program ]; then
    imam Xvfb || nedostaje+=("the virtual X server (Xvfb)")
  fi
  if [ "$skup" = paket ]; then
    imam dpkg-buildpackage || nedostaje+=("dpkg-buildpackage (dpkg-dev)")
    imam dh || nedostaje+=("dh (debhelper)")
  fi
  if [ "$skup" = testovi ]; then
    imam valgrind || nedostaje+=("valgrind")
    imam desktop-file-validate || nedostaje+=("desktop-file-validate (desktop-file-utils)")
    imam man || nedostaje+=("man (man-db)")
    imam nroff || nedostaje+=("nroff (groff)")
    imam rsvg-convert || nedostaje+=("rsvg-convert (librsvg2-bin)")
    imam openbox || nedostaje+=("the window manager of the close-button test (openbox)")
    imam fluxbox || nedostaje+=("a window manager of the placement tests (fluxbox)")
    imam icewm || nedostaje+=("a window manager of the placement tests (icewm)")
    for n in clang-tidy clang-format cppcheck shellcheck; do
      imam "$n" || nedostaje+=("$n")
    done
    imam bats || nedostaje+=("bats (bats-core), the scripts' tests")
    # bats' helper libraries, where bats looks for them (BATS_LIB_PATH).
    local mape=() mapa lib
    IFS=: read -r -a mape <<<"${BATS_LIB_PATH:-/usr/lib/bats}"
    for lib in bats-support bats-assert bats-file; do
      nadjena=""
      for mapa in "${mape[@]}"; do
        [ ! -f "$mapa/$lib/load.bash" ] || nadjena=1
      done
      [ -n "$nadjena" ] || nedostaje+=("$lib (in ${BATS_LIB_PATH:-/usr/lib/bats}, or a folder named by BATS_LIB_PATH)")
    done
  fi
  for n in "${dodatni[@]}"; do
    imam "$(naredba_paketa "$n")" || nedostaje+=("$(naredba_paketa "$n")")
  done

  # The libraries, through CMake's own modules; this needs the compiler,
  # CMake and the build tool found above.
  if [ -n "$prevodilac" ] && imam cmake && { imam make || imam ninja; }; then
    local proba
    proba="$(mktemp -d)"
    if CXX="$prevodilac" cmake "${generator[@]}" -S skripte/ovisnosti -B "$proba" -DVJ_SKUP="$skup" \
         >"$proba/zapis.txt" 2>&1 && [ -f "$proba/nedostaje.txt" ]; then
      local knjiznice=()
      mapfile -t knjiznice <"$proba/nedostaje.txt"
      for n in "${knjiznice[@]}"; do
        [ -z "$n" ] || nedostaje+=("$n")
      done
    else
      nedostaje+=("a working C++ compiler for CMake ($prevodilac; CMake said: $(grep -m1 -i error "$proba/zapis.txt" || true))")
    fi
    rm -rf "$proba"
  fi

  [ ${#nedostaje[@]} -eq 0 ] && return 0
  {
    local zadaca
    case "$skup" in
      program) zadaca="building and running the programs" ;;
      zaslon) zadaca="building the programs and running them on a virtual X server" ;;
      paket) zadaca="building the Debian package" ;;
      testovi) zadaca="building and running the tests" ;;
    esac
    echo "$0: this system has no apt-get, so nothing was installed; missing for $zadaca:"
    printf '  - %s\n' "${nedostaje[@]}"
    echo "Install them with your system's package manager (README.md, 'On other distributions', names the packages), then run the command again."
  } >&2
  exit 1
}

if ! command -v apt-get >/dev/null 2>&1 || ! command -v dpkg-query >/dev/null 2>&1; then
  provjeri_bez_apta
  exit 0
fi

# ------------------------------------------------------------ with apt

# One question to dpkg for all of them: each package it knows, with its
# status (a package installed for two architectures gives two lines).
declare -A instalirano=()
while read -r ime _ stanje_ok stanje; do
  [ "$stanje_ok $stanje" != "ok installed" ] || instalirano[$ime]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${paketi[@]}" 2>/dev/null || true)
nedostaju=()
for p in "${paketi[@]}"; do
  [ -n "${instalirano[$p]:-}" ] || nedostaju+=("$p")
done
# The package's build needs what debian/control's Build-Depends names:
# dpkg-checkbuilddeps' status says whether it is all here (it is not,
# while dpkg-dev itself is missing), and apt-get build-dep installs it.
gradnja=0
if [ "$skup" = paket ] && ! dpkg-checkbuilddeps debian/control >/dev/null 2>&1; then
  gradnja=1
fi
[ ${#nedostaju[@]} -eq 0 ] && [ "$gradnja" -eq 0 ] && exit 0

[ ${#nedostaju[@]} -eq 0 ] || echo "installing ${#nedostaju[@]} Debian packages: ${nedostaju[*]}"
[ "$gradnja" -eq 0 ] || echo "installing the Build-Depends of debian/control (apt-get build-dep)"

# Installing needs root. Without sudo, or for a user whom sudo refuses,
# say what an administrator has to install instead of failing inside apt.
bez_ovlasti() {  # why
  {
    echo "$0: installing the packages needs root, and $1."
    echo "Ask an administrator to run, as root:"
    [ ${#nedostaju[@]} -eq 0 ] || echo "  apt-get install --no-install-recommends ${nedostaju[*]}"
    [ "$gradnja" -eq 0 ] || echo "  apt-get build-dep --no-install-recommends $PWD"
    echo "then run the command again."
  } >&2
  exit 1
}
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || bez_ovlasti "this system has no sudo"
  # Asks whether apt-get alone may run as root: a rule that allows only
  # apt-get (common on managed machines) is enough. sudo asks for the
  # password if the rule needs one, and keeps the answer for the apt-get
  # calls below.
  sudo -l apt-get >/dev/null 2>&1 ||
    bez_ovlasti "sudo does not let $(id -un) run apt-get as root"
  sudo=(sudo)
fi

# apt's progress and its harmless notes (debconf's "delaying package
# configuration, since apt-utils is not installed" on a minimal system) go
# to a log, which is shown only if the installation fails.
zapis="$(mktemp)"
trap 'rm -f "$zapis"' EXIT
# Runs apt-get as root, its output in the log. While another package
# manager (an unattended upgrade, a software centre) holds dpkg's lock,
# apt waits for it, at most 10 minutes, and this says so once.
apt_get() {
  : >"$zapis"
  # The watcher starts without the script's clean-up: killed in the moment
  # it starts, a shell can still run the trap it inherited, and the log
  # would go while the script reads it.
  trap - EXIT
  (
    until grep -q '^Waiting for cache lock' "$zapis" 2>/dev/null; do sleep 1; done
    drzi="$(grep -m1 -o 'held by process [0-9]* ([^)]*)' "$zapis" || true)"
    echo "Another package manager holds dpkg's lock${drzi:+ ($drzi)}; waiting for it," \
      "at most 10 minutes (or end it, then run the command again)."
  ) &
  local cekanje=$! status=0
  trap 'rm -f "$zapis"' EXIT
  # apt-get alone is run, so that a sudo rule for apt-get allows it. Its
  # output is read above and below, so it is asked for in English whatever
  # the user's language (sudo passes LC_ALL on). With no terminal on its
  # input, debconf cannot ask and takes each question's default.
  LC_ALL=C DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -q -o DPkg::Lock::Timeout=600 \
    "$@" </dev/null >"$zapis" 2>&1 || status=$?
  kill "$cekanje" 2>/dev/null || true
  wait "$cekanje" 2>/dev/null || true
  return "$status"
}

# A broken source (a removed personal archive, a vendor repository whose
# key expired) fails the update, but the lists of the sources that worked
# are fresh, and Debian's archive has every package needed: go on.
if ! apt_get update; then
  echo "$0: apt-get update failed: $(grep -E '^E: ' "$zapis" | grep -v 'Some index files failed' |
    sed 's/^E: //' | paste -sd ' ' -)" \
    "Going on with the sources that worked." >&2
fi
# What apt said when an installation failed, then the end.
neuspjeh() {
  if grep -q 'Could not get lock' "$zapis"; then
    echo "$0: another package manager held dpkg's lock for 10 minutes; run the command again" \
      "once it is done." >&2
  elif grep -qE '^E: ' "$zapis"; then
    grep -E '^E: ' "$zapis" >&2
    echo "$0: installing the packages failed (apt's errors above); mend what they name, then" \
      "run the command again." >&2
  else
    cat "$zapis" >&2
    echo "$0: installing the packages failed (apt's output above)." >&2
  fi
  exit 1
}
if [ ${#nedostaju[@]} -gt 0 ]; then
  apt_get install -y --no-install-recommends "${nedostaju[@]}" || neuspjeh
fi
# A path, as apt-get build-dep takes a folder with debian/control.
if [ "$gradnja" -eq 1 ]; then
  apt_get build-dep -y --no-install-recommends "$PWD" || neuspjeh
fi
