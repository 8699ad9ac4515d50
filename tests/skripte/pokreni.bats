#!/usr/bin/env bats
# skripte/pokreni.sh, the run command, in the scratch tree: the stand-in
# project hands it the real build's programs and screenshot tool
# (VJ_GOTOVA_GRADNJA), and, as on a machine that has only what the
# command's own set-up installs, has no GoogleTest (VJ_BEZ_GTESTA: a build
# with the tests on fails to configure).

setup() {
  load pomoc
  napravi_stablo
}

teardown() {
  zaustavi_xvfb
  ukloni_stablo
}

# The run without a display: the headless path.
bez_zaslona() {  # [NAME=VALUE...] [program]
  pokreni DISPLAY= VJ_GOTOVA_GRADNJA="$VJ_GRADNJA" VJ_BEZ_GTESTA=1 "$@"
}

# The picture that the run printed, judged by what its program shows.
ispisana_slika_prikazuje() {  # program
  local slika="$K/build/snimke/$1.png"
  assert_line "Screenshot of its window: $slika"
  run "$VJ_SUDAC" "$1" "$slika"
  assert_success
}

@test "without a display, each program's picture is saved, printed, and shows the program" {
  local p
  for p in vjetromjer prikaz_kvadra; do
    bez_zaslona pokreni.sh "$p"
    assert_success
    assert_line --regexp "^$p ran on a virtual X server \(:[0-9]+\) and ended with status 0\.\$"
    ispisana_slika_prikazuje "$p"
  done
}

@test "a slow first picture (held back 5 s, more than the 2 s the command lets it draw) is still the one saved" {
  local p
  for p in vjetromjer prikaz_kvadra; do
    bez_zaslona LD_PRELOAD="$VJ_ODGODA" VJ_ODGODA_PRVE_SLIKE=5 pokreni.sh "$p"
    assert_success
    ispisana_slika_prikazuje "$p"
  done
}

@test "a program that ends before its picture: the command ends with its status and points to Troubleshooting" {
  # It cannot get a GL context: indirect rendering, which the private
  # server does not allow.
  bez_zaslona LIBGL_ALWAYS_INDIRECT=1 pokreni.sh
  assert_equal "$status" 1
  assert_output --partial "Nije moguce kreirati kontekst."
  assert_output --partial "vjetromjer ended with status 1 before its picture was taken"
  assert_output --partial "Troubleshooting in README.md"
  refute_output --partial "free space"
  refute_output --partial "Screenshot of its window"
  # A crash at start (139, as a segmentation fault ends it): that very
  # status, not one of the command's own.
  bez_zaslona VJ_STATUS_ODMAH=139 pokreni.sh
  assert_equal "$status" 139
  assert_output --partial "vjetromjer ended with status 139 before its picture was taken"
}

@test "a program that fails as it quits, after its picture: the command ends with that status" {
  bez_zaslona VJ_STATUS_PROGRAMA=134 pokreni.sh prikaz_kvadra
  assert_equal "$status" 134
  assert_output --partial "prikaz_kvadra ran on a virtual X server"
  assert_output --partial "ended with status 134."
  assert_file_exists "$K/build/snimke/prikaz_kvadra.png"
}

@test "a picture that cannot be saved: a failure whose message on stderr names where" {
  local slika="$K/build/snimke/vjetromjer.png" zapreka
  for zapreka in mapa_na_mjestu_slike pun_disk datoteka_na_mjestu_mape; do
    rm -rf "$K/build/snimke"
    mkdir -p "$K/build/snimke"
    case "$zapreka" in
      mapa_na_mjestu_slike) mkdir "$slika" ;;
      pun_disk) ln -s /dev/full "$slika" ;;
      datoteka_na_mjestu_mape) rmdir "$K/build/snimke"; echo "in the folder's way" >"$K/build/snimke" ;;
    esac
    # Standard error alone: the message is an error's, not output.
    run env "${LAZNI[@]}" DISPLAY= VJ_GOTOVA_GRADNJA="$VJ_GRADNJA" \
      bash -c 'bash "$1" 2>&1 >/dev/null' sh "$K/skripte/pokreni.sh"
    assert_failure
    assert_output --partial "$K/build/snimke"
    refute_output --partial "Screenshot of its window"
    [ ! -f "$slika" ] || fail "$zapreka: a half-written picture is left"
  done
}

# The run command as a user with a desktop meets it, on a private X server
# that stands for the user's display.
na_zaslonu() {  # [NAME=VALUE...]
  xvfb -screen 0 1280x1024x24
  env "${LAZNI[@]}" DISPLAY="$XVFB_ZASLON" LIBGL_ALWAYS_SOFTWARE=1 VJ_GOTOVA_GRADNJA="$VJ_GRADNJA" \
    VJ_BEZ_GTESTA=1 "$@" bash "$K/skripte/pokreni.sh" >"$K/naredba.log" 2>&1 &
  NAREDBA=$!
}

@test "with a display the program opens its window there; q ends the command with the program's status" {
  local ocekivano
  for ocekivano in 0 3; do
    na_zaslonu VJ_STATUS_PROGRAMA="$ocekivano"
    # The screenshot tool waits for the window's first drawn picture, then
    # presses q in it through XTEST.
    DISPLAY="$XVFB_ZASLON" run "$VJ_GRADNJA/snimka/snimka" Vjetromjer "$T/prozor.png" 0
    assert_success
    run "$VJ_SUDAC" vjetromjer "$T/prozor.png"
    assert_success
    local zavrsio=0
    wait "$NAREDBA" || zavrsio=$?
    assert_equal "$zavrsio" "$ocekivano"
    # Nothing runs after the program: no virtual X server, no screenshot.
    run cat "$K/naredba.log"
    refute_output --partial "virtual X server"
    assert_dir_not_exists "$K/build/snimke"
    zaustavi_xvfb
  done
}

@test "a signal sent to the command reaches the program: its window goes" {
  na_zaslonu
  ima_prozor() { DISPLAY="$XVFB_ZASLON" xdotool search --onlyvisible --name '^Vjetromjer$' >/dev/null; }
  cekaj_dok 120 ima_prozor || fail "no window: $(cat "$K/naredba.log")"
  kill -TERM "$NAREDBA"
  wait "$NAREDBA" || true
  nema_prozora() { ! ima_prozor; }
  cekaj_dok 60 nema_prozora || fail "the program's window is still there"
}

@test "wrong usage: one line, status 2, nothing run" {
  pokreni pokreni.sh kvadar
  assert_equal "$status" 2
  assert_output --regexp '^usage: '
  assert_equal "$(broj_redova)" 1
  run pozivi
  assert_output ""
}
