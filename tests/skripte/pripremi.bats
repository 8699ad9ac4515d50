#!/usr/bin/env bats
# skripte/pripremi.sh, which installs what each task needs: with apt,
# against the stand-ins for apt-get, dpkg-query and sudo (lazni.sh), as
# root or as an unprivileged user, and without apt, where it only names
# what is missing. Nothing is installed and the real apt-get, dpkg and
# sudo are never run: the PATH holds the stand-ins, and the usual commands
# without apt's, dpkg's and sudo's.

setup() {
  load pomoc
  napravi_stablo
}

teardown() {
  ukloni_stablo
}

# For the program task: two packages that dpkg does not have fully
# installed, one unknown to it and one known but not installed (purged).
DVA_NEDOSTAJU=(NEDOSTAJE=libglu1-mesa-dev "STANJE_libpng_dev='unknown ok not-installed'")

# The packages that apt-get was asked to install, one a line, in order.
instalirani() {
  sed -nE 's/^(sudo )?apt-get .* install (.*)$/\2/p' "$POZIVI" | tr ' ' '\n' | grep -v '^-' | grep -v '^$' || true
}

@test "with apt, each desktop's situation: what it says, what it installs, and how" {
  chmod 666 "$POZIVI"
  chmod 755 "$K"
  put_bez "$K/bin" sudo
  local ime korisnik sudo jezik ocekivani_status instalira preko_suda redovi kaze
  local DVA="${DVA_NEDOSTAJU[0]}&${DVA_NEDOSTAJU[1]}"
  while IFS='|' read -r ime korisnik sudo jezik ocekivani_status instalira preko_suda redovi kaze; do
    [ -n "$ime" ] || continue
    iznova
    if [ "$korisnik" = da ]; then scenarij KORIJEN=0; else scenarij KORIJEN=1; fi
    # The row's scenario lines, as the file holds them, between &s.
    local r=()
    [ "$redovi" = - ] || IFS='&' read -r -a r <<<"$redovi"
    [ ${#r[@]} -eq 0 ] || scenarij "${r[@]}"
    ln -sf lazni.sh "$L/sudo"
    if [ "$sudo" = - ]; then rm "$L/sudo"; else scenarij "SUDO=$sudo"; fi
    local okolina=("${LAZNI[@]}" "PATH=$L:$K/bin")
    if [ "$korisnik" = da ]; then
      run kao_korisnik env "${okolina[@]}" LC_ALL= LC_MESSAGES= LANG="$jezik" "$BASH" "$K/skripte/pripremi.sh" program
    else
      run env "${okolina[@]}" LC_ALL= LC_MESSAGES= LANG="$jezik" "$BASH" "$K/skripte/pripremi.sh" program
    fi
    [ "$status" -eq "$ocekivani_status" ] || fail "$ime: status $status, not $ocekivani_status: $output"
    local k
    IFS=';' read -r -a k <<<"$kaze"
    for kaze in "${k[@]}"; do
      [ -z "$kaze" ] || [[ "$output" == *"$(printf '%b' "$kaze")"* ]] || fail "$ime: does not say '$kaze': $output"
    done
    # A message of the script's own begins with its name.
    if [[ "$output" == *"needs root"* ]]; then
      grep -q "^$K/skripte/pripremi.sh: installing the packages needs root, and " <<<"$output" ||
        fail "$ime: the message does not name the script: $output"
    fi
    [ "$instalira" != - ] || instalira=""
    [ "$(instalirani | paste -sd ' ' -)" = "$instalira" ] ||
      fail "$ime: installed '$(instalirani | paste -sd ' ' -)', not '$instalira': $(pozivi)"
    # Every apt-get call as root or through sudo, as the row says, with
    # the wait for dpkg's lock that the script's message names.
    local red
    while read -r red; do
      [[ "$red" == "sudo apt-get "* ]] && [ "$preko_suda" = ne ] && fail "$ime: through sudo: $red"
      [[ "$red" == "apt-get "* ]] && [ "$preko_suda" = da ] && fail "$ime: not through sudo: $red"
      [[ "$red" == *" -o DPkg::Lock::Timeout=600 "* ]] || fail "$ime: no 10 minutes' wait: $red"
    done < <(grep -E '^(sudo )?apt-get ' "$POZIVI" || true)
    [ -n "$instalira" ] || ! grep -qE '^(sudo )?apt-get ' "$POZIVI" || fail "$ime: apt-get ran: $(pozivi)"
  done <<TABLICA
all there, nothing done|ne|-|C.UTF-8|0|-|ne|-|
root installs only what is missing|ne|-|C.UTF-8|0|libglu1-mesa-dev libpng-dev|ne|$DVA|installing 2 Debian packages: libglu1-mesa-dev libpng-dev
another package manager's lock, in German|ne|-|de_DE.UTF-8|0|libglu1-mesa-dev libpng-dev|ne|$DVA&BRAVA=2&BRAVA_DRZI='1234 (unattended-upgr)'|Another package manager holds dpkg's lock (held by process 1234 (unattended-upgr)); waiting for it, at most 10 minutes
a lock whose process apt does not name|ne|-|C.UTF-8|0|libglu1-mesa-dev libpng-dev|ne|$DVA&BRAVA=2&BRAVA_DRZI='1234'|Another package manager holds dpkg's lock; waiting for it, at most 10 minutes
a lock that is not let go|ne|-|C.UTF-8|1|libglu1-mesa-dev libpng-dev|ne|$DVA&BRAVA=1&BRAVA_DRZI='1234 (unattended-upgr)'&BRAVA_ISTEKLA=1|another package manager held dpkg's lock for 10 minutes; run the command again once it is done.
a broken source, in German|ne|-|de_DE.UTF-8|0|libglu1-mesa-dev libpng-dev|ne|$DVA&UPDATE_PADA=http://ppa.primjer.hr/ubuntu|apt-get update failed: The repository 'http://ppa.primjer.hr/ubuntu bookworm Release' does not have a Release file. Going on with the sources that worked.
an installation that fails|ne|-|C.UTF-8|1|libglu1-mesa-dev libpng-dev|ne|$DVA&INSTALL_PADA=1|E: Unable to locate package;installing the packages failed (apt's errors above)
an installation that fails without apt's error|ne|-|C.UTF-8|1|libglu1-mesa-dev libpng-dev|ne|$DVA&INSTALL_PADA=bez_greske|Setting up nepostojeci (1.0) ...\nSegmentation fault\n;installing the packages failed (apt's output above)
a user without sudo|da|-|C.UTF-8|1|-|ne|$DVA|installing the packages needs root, and this system has no sudo;\n  apt-get install --no-install-recommends libglu1-mesa-dev libpng-dev\n
a user whom sudo refuses|da|odbija|C.UTF-8|1|-|ne|$DVA|sudo does not let;\n  apt-get install --no-install-recommends libglu1-mesa-dev libpng-dev\n
a user with sudo for apt-get alone|da|samo_apt|C.UTF-8|0|libglu1-mesa-dev libpng-dev|da|$DVA|installing 2 Debian packages
TABLICA
}

@test "a failed installation is an error: apt's lines and the message on standard error" {
  local pad
  for pad in 1 bez_greske; do
    iznova
    scenarij KORIJEN=1 "${DVA_NEDOSTAJU[@]}" "INSTALL_PADA=$pad"
    run env "${LAZNI[@]}" "$BASH" -c 'bash "$0" program 2>&1 >/dev/null' "$K/skripte/pripremi.sh"
    assert_equal "$status" 1
    assert_output --partial "installing the packages failed"
    if [ "$pad" = 1 ]; then assert_output --partial "E: Unable to locate package"; else assert_output --partial "Segmentation fault"; fi
  done
}

@test "apt's output is still there when the script reads it, however the lock's watcher ends" {
  # The watcher of dpkg's lock is killed as soon as apt-get returns; a
  # watcher that ran the script's own clean-up as it was killed would
  # remove the log of apt's output while the script still reads it.
  # Each round's output goes to a file: the killed watcher's last sleep
  # would hold a pipe open for its second.
  scenarij KORIJEN=1 "${DVA_NEDOSTAJU[@]}" INSTALL_PADA=1
  local i status
  for i in $(seq 300); do
    status=0
    env "${LAZNI[@]}" "$BASH" "$K/skripte/pripremi.sh" program >"$T/izlaz" 2>&1 || status=$?
    [ "$status" -eq 1 ] && grep -q "^E: Unable to locate package" "$T/izlaz" ||
      fail "round $i: apt's reason lost: $(cat "$T/izlaz")"
  done
}

@test "each task installs the package of every library the build looks up, for it and every larger task" {
  # Every library that a CMakeLists.txt of the project finds (find_package,
  # and the X11, OpenGL and GoogleTest targets it links), with its task
  # (0 program, 1 zaslon, 2 testovi) and its Debian package ("-" for the
  # C library's own). A library that the build begins to need fails the
  # case until it is given a row.
  declare -A zadaca paket
  local ime z p
  while read -r ime z p; do zadaca[$ime]=$z paket[$ime]=$p; done <<'TABLICA'
X11 0 libx11-dev
X11::X11 0 libx11-dev
OpenGL 0 libgl-dev
OpenGL::GL 0 libgl-dev
OpenGL::GLX 0 libgl-dev
OpenGL::GLU 0 libglu1-mesa-dev
PNG 0 libpng-dev
Threads 0 -
X11::Xtst 1 libxtst-dev
X11::Xdamage 2 libxdamage-dev
GTest 2 libgtest-dev
GTest::gtest 2 libgtest-dev
GTest::gtest_main 2 libgtest-dev
GTest::gmock 2 libgmock-dev
TABLICA
  local u_gradnji
  u_gradnji="$(find "$VJ_IZVOR" -name CMakeLists.txt ! -path '*/build*' ! -path '*/tests/skripte/zamjena/*' \
    ! -path '*/skripte/ovisnosti/*' -exec sed 's/#.*//' {} + |
    grep -oE 'find_package\([A-Za-z0-9_]+|\b(X11|OpenGL|GTest)::[A-Za-z0-9_]+' | sed 's/^find_package(//' | sort -u)"
  [[ $'\n'"$u_gradnji"$'\n' == *$'\nPNG\n'* ]] || fail "the build's lookups were not read: $u_gradnji"
  for ime in $u_gradnji; do
    [ -n "${zadaca[$ime]:-}" ] || fail "$ime: the build looks it up, and the table has no package for it"
  done
  local t
  for t in 0 1 2; do
    iznova
    scenarij KORIJEN=1 "NEDOSTAJE='*'"
    local imena=(program zaslon testovi)
    pokreni pripremi.sh "${imena[$t]}"
    assert_success
    for ime in "${!zadaca[@]}"; do
      [ "${zadaca[$ime]}" -le "$t" ] && [ "${paket[$ime]}" != - ] || continue
      instalirani | grep -qx "${paket[$ime]}" || fail "${imena[$t]}: ${paket[$ime]} (for $ime) not installed"
    done
  done
}

@test "the package task installs debian/control's Build-Depends while they are unmet, from the clone" {
  chmod 666 "$POZIVI"
  chmod 755 "$K"
  local ime scenarij korisnik instalira build_dep
  while IFS='|' read -r ime korisnik instalira build_dep scenarij; do
    iznova
    if [ "$korisnik" = da ]; then scenarij KORIJEN=0; else scenarij KORIJEN=1; fi
    eval "scenarij $scenarij"
    run kao_korisnik env "${LAZNI[@]}" LC_ALL= LANG=de_DE.UTF-8 "$BASH" "$K/skripte/pripremi.sh" paket
    [ "$status" -eq 0 ] || fail "$ime: status $status: $output"
    # dpkg-checkbuilddeps' own words are the script's to read, not the user's.
    refute_output --partial "Unmet build dependencies"
    [ "$instalira" != - ] || instalira=""
    [ "$(instalirani | sort | paste -sd ' ' -)" = "$instalira" ] || fail "$ime: installed $(instalirani)"
    local predznak=""
    [ "$korisnik" = ne ] || predznak="sudo "
    if [ "$build_dep" = da ]; then
      grep -qxE "${predznak}apt-get .* build-dep -y --no-install-recommends $K" "$POZIVI" || fail "$ime: no build-dep: $(pozivi)"
      [[ "$output" == *"installing the Build-Depends of debian/control"* ]] || fail "$ime: not said: $output"
    else
      ! grep -q 'build-dep' "$POZIVI" || fail "$ime: build-dep ran"
    fi
  done <<'TABLICA'
nothing installed|ne|build-essential dpkg-dev|da|"NEDOSTAJE='*'" GRADNJA_NEZADOVOLJENA=1
a user, the Build-Depends alone missing, a broken source|da|-|da|GRADNJA_NEZADOVOLJENA=1 SUDO=samo_apt UPDATE_PADA=http://nema.example
all there|ne|-|ne|
TABLICA
}

@test "without apt, one message that names each missing piece of the task" {
  local zadaca uklonjeni imenovani
  while IFS='|' read -r zadaca uklonjeni imenovani; do
    rm -rf "${T:?}/bin"
    # shellcheck disable=SC2086  # the commands taken away are words
    put_bez "$T/bin" $uklonjeni
    # ImageMagick, which the animations' script asks for, is found by its
    # command, convert: one of its own here, unless the row takes it away.
    if [[ " $uklonjeni " != *" convert "* ]] && [ ! -e "$T/bin/convert" ]; then
      printf '#!/bin/sh\n' >"$T/bin/convert"
      chmod 755 "$T/bin/convert"
    fi
    # shellcheck disable=SC2086  # the task and its further packages
    run env PATH="$T/bin" CXX= "$BASH" "$VJ_IZVOR/skripte/pripremi.sh" $zadaca
    if [ -z "$imenovani" ]; then
      assert_success
      assert_output ""
      continue
    fi
    assert_equal "$status" 1
    assert_equal "$(grep -c 'this system has no apt-get, so nothing was installed; missing for ' <<<"$output")" 1
    local n stavke=0
    IFS=';' read -r -a n <<<"$imenovani"
    for imenovani in "${n[@]}"; do
      assert_line "  - $imenovani"
      stavke=$((stavke + 1))
    done
    # Nothing but what is missing.
    assert_equal "$(grep -c '^  - ' <<<"$output")" "$stavke"
  done <<'TABLICA'
program|cmake|CMake 3.20 or newer (cmake)
program|make ninja|a build tool for CMake (make or ninja)
zaslon|Xvfb|the virtual X server (Xvfb)
testovi|Xvfb valgrind desktop-file-validate man nroff rsvg-convert openbox fluxbox icewm clang-tidy clang-format cppcheck shellcheck bats|the virtual X server (Xvfb);valgrind;desktop-file-validate (desktop-file-utils);man (man-db);nroff (groff);rsvg-convert (librsvg2-bin);the window manager of the close-button test (openbox);a window manager of the placement tests (fluxbox);a window manager of the placement tests (icewm);clang-tidy;clang-format;cppcheck;shellcheck;bats (bats-core), the scripts' tests
testovi||
zaslon imagemagick||
zaslon imagemagick|convert|convert
TABLICA
}

@test "without apt, bats' helper libraries are looked for where bats looks" {
  put_bez "$T/bin"
  mkdir -p "$T/libs/bats-support" "$T/libs/bats-file"
  touch "$T/libs/bats-support/load.bash" "$T/libs/bats-file/load.bash"
  run env PATH="$T/bin" CXX= BATS_LIB_PATH="/nepostojeca:$T/libs" "$BASH" "$VJ_IZVOR/skripte/pripremi.sh" testovi
  assert_equal "$status" 1
  assert_line "  - bats-assert (in /nepostojeca:$T/libs, or a folder named by BATS_LIB_PATH)"
  assert_equal "$(grep -c '^  - ' <<<"$output")" 1
}

@test "without apt, each task looks for its own libraries through CMake" {
  # One library made unfindable: a CMake package disabled, or an X11
  # component's library given as none; whether the task needs it.
  local ime opcija zadaca nedostaje naveden
  while read -r opcija zadaca nedostaje naveden; do
    rm -rf "$T/proba"
    run cmake -S "$VJ_IZVOR/skripte/ovisnosti" -B "$T/proba" -DVJ_SKUP="$zadaca" "${opcija//@ZAMJENA@/$ZAMJENA}"
    assert_success
    local popis=""
    [ ! -f "$T/proba/nedostaje.txt" ] || popis="$(cat "$T/proba/nedostaje.txt")"
    if [ "$naveden" = da ]; then
      [[ "$popis" == *"$nedostaje"* ]] || fail "$zadaca, $opcija: $nedostaje not named: $popis"
    else
      [[ "$popis" != *"$nedostaje"* ]] || fail "$zadaca, $opcija: $nedostaje named, not needed: $popis"
    fi
  done <<'TABLICA'
-DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON program libpng da
-DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON zaslon libpng da
-DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON testovi libpng da
-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON testovi GoogleTest da
-DGTest_DIR=@ZAMJENA@/bez_gmocka testovi GoogleMock da
-DX11_Xtst_LIB= program libXtst ne
-DX11_Xtst_LIB= zaslon libXtst da
-DX11_Xtst_LIB= testovi libXtst da
-DX11_Xdamage_LIB= zaslon libXdamage ne
-DX11_Xdamage_LIB= testovi libXdamage da
TABLICA
}

@test "without apt, on a machine with make and no ninja, the libraries are still looked up" {
  put_bez "$T/bin" ninja
  echo 'set(CMAKE_DISABLE_FIND_PACKAGE_PNG ON)' >"$T/bez_pnga.cmake"
  run env PATH="$T/bin" CXX= CMAKE_TOOLCHAIN_FILE="$T/bez_pnga.cmake" "$BASH" "$VJ_IZVOR/skripte/pripremi.sh" program
  assert_equal "$status" 1
  assert_line --regexp '^  - libpng'
}

@test "without apt, a compiler that does not work is named with CMake's reason, and nothing else of CMake's" {
  put_bez "$T/bin" c++ g++ clang++
  printf '#!/bin/sh\necho "c++: internal compiler error" >&2\nexit 1\n' >"$T/bin/c++"
  chmod 755 "$T/bin/c++"
  run env PATH="$T/bin" CXX= "$BASH" "$VJ_IZVOR/skripte/pripremi.sh" program
  assert_equal "$status" 1
  assert_line --regexp '^  - a working C\+\+ compiler for CMake \(c\+\+; CMake said: CMake Error'
  assert_equal "${lines[0]%%: this system has no apt-get*}" "$VJ_IZVOR/skripte/pripremi.sh"
}

@test "wrong usage: one line, status 2, nothing run" {
  pokreni pripremi.sh sve
  assert_equal "$status" 2
  assert_output --regexp '^usage: '
  assert_equal "$(broj_redova)" 1
  run pozivi
  assert_output ""
}
