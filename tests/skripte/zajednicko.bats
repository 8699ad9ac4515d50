#!/usr/bin/env bats
# shellcheck disable=SC2154  # $stderr is set by bats' run --separate-stderr
# skripte/zajednicko.sh and what every command does before its work: a
# build folder or a clone that the user cannot write, and an inherited
# CDPATH. As root (whom no permission stops) the commands run as the
# unprivileged user nobody.

setup() {
  load pomoc
  napravi_stablo
  chmod 666 "$POZIVI"
}

teardown() {
  ukloni_stablo
}

# Runs the run, test and package commands in the tree as the user who
# meets its permissions, with the stand-ins for apt and dpkg (so that the
# package command reaches its folder check also where the machine has no
# dpkg): each must end at once with status 1 and one line, which the
# function named checks in $output, given the arguments that follow it.
svaka_naredba_jednim_redom() {  # check, its arguments...
  local skripta
  for skripta in pokreni.sh testovi.sh paket.sh; do
    run --separate-stderr kao_korisnik env "${LAZNI[@]}" DISPLAY= "$BASH" "$K/skripte/$skripta"
    assert_equal "$status" 1
    # The line is an error's: on standard error, nothing on standard output.
    assert_output ""
    assert_equal "$(wc -l <<<"$stderr")" 1
    output=$stderr
    "$@"
  done
}

@test "a build folder or its cache that the user cannot write: one line saying how to remove it" {
  # Whose the folder is, and the advice: root's (left by a run as root),
  # the user's own made read-only, another user's (daemon). Only root can
  # give the folder away, so otherwise the user's own alone.
  local vlasnici=("-:remove it with 'rm -rf build' and run the script again.")
  if [ "$(id -u)" -eq 0 ]; then
    vlasnici=("root:remove it with 'sudo rm -rf build' and run the script again as yourself."
      "$NITKO:remove it with 'rm -rf build' and run the script again."
      "daemon:(it belongs to daemon): have daemon remove it, or clone the project")
  fi
  local v zapreka
  for v in "${vlasnici[@]}"; do
    for zapreka in build build/CMakeCache.txt; do
      rm -rf "$K/build"
      mkdir -p "$K/build"
      echo '# left by another run' >"$K/build/CMakeCache.txt"
      chmod 777 "$K" "$K/build"
      if [ "$zapreka" = build ]; then chmod 555 "$K/build"; else chmod 444 "$K/$zapreka"; fi
      [ "${v%%:*}" = - ] || chown "${v%%:*}" "$K/$zapreka"
      svaka_naredba_jednim_redom savjet_za_mapu "$zapreka" "${v#*:}"
      chmod 755 "$K/build"
    done
  done
}
savjet_za_mapu() {  # what is not writable, the advice
  assert_output --regexp "^$1 is not writable for "
  assert_output --partial "$2"
}

@test "a clone the user cannot write: one line naming the build folder and advising a clone of one's own" {
  local s_gradnjom radnja
  for s_gradnjom in 0 1; do
    rm -rf "$K/build"
    if [ "$s_gradnjom" = 1 ]; then
      mkdir "$K/build"
      echo "# the owner's build" >"$K/build/CMakeCache.txt"
      chmod 555 "$K/build"
      radnja="cannot write"
    else
      radnja="cannot make"
    fi
    chmod 555 "$K"
    svaka_naredba_jednim_redom savjet_za_klon "$radnja"
    chmod 755 "$K"
    [ ! -d "$K/build" ] || chmod 755 "$K/build"
  done
}
savjet_za_klon() {  # what cannot be done to the build folder
  assert_output --partial "$1 the build folder $K/build:"
  assert_output --partial "cannot write the clone $K; clone the project into a folder of your own"
  # Nothing of the clone is the user's to remove.
  refute_output --partial "rm "
}

@test "an inherited CDPATH does not send a command into another tree" {
  # A folder that has a skripte/ of its own, as another clone has.
  local drugo="$T/drugo" s
  mkdir -p "$drugo/skripte"
  for s in zajednicko.sh virtualni_zaslon.sh pripremi.sh; do
    echo "echo 'the other tree was used' >&2; exit 97" >"$drugo/skripte/$s"
  done
  echo 'message(FATAL_ERROR "the other tree was built")' >"$drugo/CMakeLists.txt"
  lazni dpkg-buildpackage
  local naredba
  while read -r naredba; do
    run env "${LAZNI[@]}" CDPATH="$drugo" DISPLAY= VJ_GOTOVA_GRADNJA="$VJ_GRADNJA" \
      "$BASH" -c "cd '$K' && bash skripte/$naredba"
    assert_success
    refute_output --partial "the other tree"
    refute_output --partial "$drugo"
  done <<'TABLICA'
pokreni.sh
testovi.sh brzo
paket.sh
pripremi.sh testovi
TABLICA
}
