#!/usr/bin/env bats
# skripte/virtualni_zaslon.sh, the private X server that the run and test
# scripts source when there is no display.

setup() {
  load pomoc
  napravi_stablo
}

teardown() {
  ukloni_stablo
}

# A script of the tree that sources the server's set-up, as the run and
# test scripts do, then runs the lines given.
proba() {
  {
    echo 'set -u'
    echo 'cd "${0%/*}/.."'
    echo 'source skripte/virtualni_zaslon.sh'
    printf '%s\n' "$@"
  } >"$K/skripte/proba_zaslona.sh"
}

@test "DISPLAY names a live server while the script runs; then it is stopped, the status the script's" {
  proba 'echo "zaslon=$DISPLAY pid=$vz_pid"' \
    'xdpyinfo >/dev/null && echo posluzitelj-odgovara' \
    'echo "uticnica=$(stat -c "%i %z" "/tmp/.X11-unix/X${DISPLAY#:}")"' \
    'sh -c "echo dijete=\$DISPLAY"' \
    'exit 3'
  # The script's own clean-up, which the server's stop calls first.
  sed -i '1a pospremi() { echo da >pospremljeno; }' "$K/skripte/proba_zaslona.sh"
  pokreni proba_zaslona.sh
  assert_equal "$status" 3
  assert_output --regexp 'zaslon=:[0-9]+ pid=[0-9]+'
  assert_line posluzitelj-odgovara
  local zaslon pid uticnica
  uticnica="$(sed -n 's/^uticnica=//p' <<<"$output")"
  zaslon="$(sed -n 's/^zaslon=\(:[0-9]*\) .*/\1/p' <<<"$output")"
  pid="$(sed -n 's/.* pid=//p' <<<"$output")"
  assert_line "dijete=$zaslon"
  assert_file_exists "$K/pospremljeno"
  # The server is gone (not only a zombie: the script waited for it).
  run kill -0 "$pid"
  assert_failure
  # and so is its socket: one there now is another server's, which took
  # the free display number (the cases run side by side), made later (its
  # inode may be the freed one, its change time to the nanosecond is not).
  [ -n "$uticnica" ] || fail "no socket was seen"
  run stat -c '%i %z' "/tmp/.X11-unix/X${zaslon#:}"
  [ "$output" != "$uticnica" ] || fail "the server's socket is still there"
}

@test "the server does not reset between clients: what one leaves is there for the next, none is refused" {
  proba 'xprop -root -f VJ_PROBA 8s -set VJ_PROBA ostaje' \
    'for i in $(seq 100); do xprop -root -len 0 VJ_PROBA >/dev/null || echo "odbijen $i"; done' \
    'xprop -root VJ_PROBA' \
    'echo gotovo'
  pokreni proba_zaslona.sh
  assert_success
  assert_line 'VJ_PROBA(STRING) = "ostaje"'
  refute_output --partial odbijen
  assert_line gotovo
}

@test "without Xvfb, one line that says what to install, status 1" {
  proba 'echo dalje'
  pokreni PATH=/nepostojeca-mapa proba_zaslona.sh
  assert_equal "$status" 1
  assert_output --partial "(Xvfb) is not installed; install it (Debian: xvfb)"
  assert_equal "$(broj_redova)" 1
}

@test "an Xvfb that never answers: one line after the time it names, no sooner, and it is stopped" {
  mkdir "$K/nijemi"
  printf '#!/bin/sh\necho $$ >"%s"\nexec sleep 600\n' "$K/xvfb.pid" >"$K/nijemi/Xvfb"
  chmod 755 "$K/nijemi/Xvfb"
  proba 'echo dalje'
  local pocetak=$SECONDS
  pokreni PATH="$K/nijemi:$PATH" VJ_ROK_ZASLONA=3 proba_zaslona.sh
  assert_equal "$status" 1
  assert_output --partial "(Xvfb) did not start within 3 s; try 'Xvfb :99' by hand"
  assert_equal "$(broj_redova)" 1
  [ $((SECONDS - pocetak)) -ge 3 ] || fail "it gave up before the 3 s it names"
  local pid
  pid="$(cat "$K/xvfb.pid")"
  ugasen() { ! kill -0 "$pid" 2>/dev/null; }
  cekaj_dok 60 ugasen || fail "the server it started is still running"
}
