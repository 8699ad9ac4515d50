#!/usr/bin/env bats
# odrzavatelji/programi_na_zaslonu.sh, which the cross check runs in the
# new system to try the installed programs, run here on this build's
# programs: each is drawn on a virtual X server of the script's own and
# pictured, 'q' ends it, and the status is 0 exactly when each ended with 0.

setup() {
  load pomoc
  MAPA="$(mktemp -d "${TMPDIR:-/tmp}/programi.XXXXXX")"
  cp "$VJ_IZVOR/odrzavatelji/programi_na_zaslonu.sh" "$VJ_IZVOR/skripte/virtualni_zaslon.sh" "$MAPA/"
  mkdir "$MAPA/bin"
  ln -s "$VJ_GRADNJA/vjetromjer" "$MAPA/bin/vjetromjer"
}

teardown() {
  rm -rf "$MAPA"
}

na_zaslonu() {
  run env LIBGL_ALWAYS_SOFTWARE=1 bash -c 'cd "$1" && bash programi_na_zaslonu.sh "" 1 "$2" "$3"' \
    sh "$MAPA" "$MAPA/bin" "$VJ_GRADNJA/snimka/snimka"
}

@test "both programs pictured and ended by q, each with status 0" {
  ln -s "$VJ_GRADNJA/prikaz_kvadra" "$MAPA/bin/prikaz_kvadra"
  na_zaslonu
  assert_success
  assert_line "$MAPA/bin/vjetromjer ended with status 0 after q"
  assert_line "$MAPA/bin/prikaz_kvadra ended with status 0 after q"
  local p
  for p in vjetromjer prikaz_kvadra; do
    run "$VJ_SUDAC" "$p" "$MAPA/$p.png"
    assert_success
  done
}

@test "a program that ends otherwise after q fails the script" {
  printf '#!/bin/sh\n"%s/prikaz_kvadra"\nexit 3\n' "$VJ_GRADNJA" >"$MAPA/bin/prikaz_kvadra"
  chmod 755 "$MAPA/bin/prikaz_kvadra"
  na_zaslonu
  assert_equal "$status" 1
  assert_line "$MAPA/bin/vjetromjer ended with status 0 after q"
  assert_line "$MAPA/bin/prikaz_kvadra ended with status 3 after q"
}
