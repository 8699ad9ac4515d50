#!/usr/bin/env bats
# odrzavatelji/testovi_paketa.sh, which runs the package's own tests
# against its unpacked contents, with stand-ins for unshare (no namespace:
# its command runs) and mount.

setup() {
  load pomoc
  napravi_stablo
  mkdir -p "$K/debian/tests" "$T/sadrzaj/usr"
}

teardown() {
  ukloni_stablo
}

@test "wrong usage ends with one line and status 2, before any test runs" {
  echo 'Tests: prolazi' >"$K/debian/tests/control"
  echo 'echo the test ran' >"$K/debian/tests/prolazi"
  mkdir "$T/prazna"
  local argumenti
  while read -r argumenti; do
    # shellcheck disable=SC2086  # each row's words are the arguments
    pokreni odrzavatelji/testovi_paketa.sh $argumenti
    assert_equal "$status" 2
    assert_equal "$(broj_redova)" 1
    refute_output --partial "the test ran"
  done <<TABLICA

$T/sadrzaj/usr
$T/prazna
$T/sadrzaj nepostojeci
TABLICA
}

@test "each test's verdict: its status and its standard error, in a home and a folder of its own" {
  printf 'Tests: dom, pada greska\n' >"$K/debian/tests/control"
  # The home is the test's own, made for it, and so is AUTOPKGTEST_TMP.
  cat >"$K/debian/tests/dom" <<EOF2
[ -d "\$HOME" ] && [ -w "\$HOME" ] && [ "\$HOME" != "$HOME" ] || exit 5
[ -d "\$AUTOPKGTEST_TMP" ] && [ -w "\$AUTOPKGTEST_TMP" ] || exit 6
echo "at home"
EOF2
  printf 'exit 3\n' >"$K/debian/tests/pada"
  printf 'echo "a warning" >&2\n' >"$K/debian/tests/greska"
  pokreni odrzavatelji/testovi_paketa.sh "$T/sadrzaj"
  assert_equal "$status" 1
  assert_line "dom: at home"
  assert_line "dom: PASS"
  assert_line "pada: FAIL (status 3)"
  assert_line "greska (stderr): a warning"
  assert_line "greska: FAIL (wrote on standard error)"
  # and one test named runs alone
  pokreni odrzavatelji/testovi_paketa.sh "$T/sadrzaj" dom
  assert_success
  refute_output --partial pada
}

@test "without a private mount namespace, one line of its own and status 1" {
  echo 'Tests: programi' >"$K/debian/tests/control"
  mkdir "$T/bin"
  printf '#!/bin/sh\necho "unshare: unshare failed: Operation not permitted" >&2\nexit 1\n' >"$T/bin/unshare"
  chmod 755 "$T/bin/unshare"
  pokreni PATH="$T/bin:$L:$PATH" odrzavatelji/testovi_paketa.sh "$T/sadrzaj"
  assert_equal "$status" 1
  assert_output --partial "the package's tests need a private mount namespace"
  assert_equal "$(broj_redova)" 1
}

@test "the installed package's tests run against the system as it is, needing no namespace" {
  printf 'Tests: prolazi pada\n' >"$K/debian/tests/control"
  printf 'echo "ran in $AUTOPKGTEST_TMP"\n' >"$K/debian/tests/prolazi"
  printf 'exit 3\n' >"$K/debian/tests/pada"
  mkdir "$T/bin"
  printf '#!/bin/sh\necho "unshare: unshare failed: Operation not permitted" >&2\nexit 1\n' >"$T/bin/unshare"
  chmod 755 "$T/bin/unshare"
  pokreni PATH="$T/bin:$L:$PATH" odrzavatelji/testovi_paketa.sh --instalirano
  assert_equal "$status" 1
  assert_line --regexp "^prolazi: ran in /.+"
  assert_line "prolazi: PASS"
  assert_line "pada: FAIL (status 3)"
  ! grep -qE '^(unshare|mount) ' "$POZIVI" || fail "a namespace was made: $(pozivi)"
  pokreni PATH="$T/bin:$L:$PATH" odrzavatelji/testovi_paketa.sh --instalirano prolazi
  assert_success
}
