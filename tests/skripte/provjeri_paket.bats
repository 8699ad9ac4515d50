#!/usr/bin/env bats
# odrzavatelji/provjeri_paket.sh, the Debian package's checks of the
# package stage: how it ends, not the checks themselves (those run on the
# real package in the test command's package stage).

setup() {
  load pomoc
  napravi_stablo
  cp "$VJ_IZVOR/odrzavatelji/provjeri_paket.sh" "$K/odrzavatelji/provjeri_paket.sh"
}

teardown() {
  ukloni_stablo
}

@test "a step that fails ends the check with its failure, and no later step runs" {
  # Its first step, the two builds of the reproducibility check, made to
  # differ.
  printf 'echo "the two builds differ" >&2\nexit 1\n' >"$K/odrzavatelji/ponovljivost.sh"
  lazni dpkg-buildpackage dpkg-deb lintian appstreamcli
  mkdir "$T/korijen"
  pokreni odrzavatelji/provjeri_paket.sh "$T/korijen"
  assert_equal "$status" 1
  assert_output --partial "the two builds differ"
  run pozivi
  refute_output --regexp '^(dpkg-buildpackage|dpkg-deb|lintian|appstreamcli) '
}

@test "on a system without dpkg, one line that says the checks are skipped, status 0" {
  mkdir "$K/osnovno"
  ln -s "$(command -v dirname)" "$K/osnovno/dirname"
  pokreni PATH="$K/osnovno" odrzavatelji/provjeri_paket.sh /nepostojeca-mapa
  assert_success
  assert_output "Debian package: skipped, this system has no dpkg (not a Debian system)."
}
