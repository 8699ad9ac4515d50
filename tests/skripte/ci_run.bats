#!/usr/bin/env bats
# .ci/run, CI's command, in the scratch tree: its status is the test
# command's, it reads ctest's own lines besides the command's verdict, and
# it leaves nothing behind in the temporary folder, its log included.

setup() {
  load pomoc
  napravi_stablo
  cp "$VJ_IZVOR/.ci/run" "$K/.ci/run"
  # CI started by root runs the command as a plain user too, who reaches
  # the stand-ins, logs their calls and makes its copy of the tree.
  chmod 666 "$POZIVI"
  PRIVREMENA="$(mktemp -d "${TMPDIR:-/tmp}/ci.XXXXXX")"
  chmod 755 "$PRIVREMENA"
}

teardown() {
  rm -rf "$PRIVREMENA"
  ukloni_stablo
}

ci() {  # [NAME=VALUE...]
  run env "${LAZNI[@]}" TMPDIR="$PRIVREMENA" "$@" bash "$K/.ci/run"
}

@test "the test command's status, and nothing left in the temporary folder" {
  # A test that fails, a stage that fails to build, a test that passes for
  # root alone (CI started by root runs the command as a plain user too).
  while read -r kvar ocekivano; do
    ci VJ_KVAR="$kvar"
    if [ "$ocekivano" = 0 ]; then
      assert_success
    else
      assert_failure
    fi
    assert_equal "$(ls -A "$PRIVREMENA")" ""
  done <<'TABLICA'
- 0
normalna:test 1
asan:gradnja 1
normalna:korijen 1
TABLICA
}

@test "an installation of the test tools that fails, fails the run" {
  [ "$(id -u)" -eq 0 ] || skip "CI installs the test tools itself when started by root alone"
  scenarij KORIJEN=1 NEDOSTAJE=bats INSTALL_PADA=1
  ci
  assert_failure
  assert_output --partial "E: Unable to locate package"
  refute_output --partial "CI: the test command passed"
}

@test "a failed ctest test in the log fails the run whatever the summary says, and so does no log" {
  cat >"$K/skripte/testovi.sh" <<'EOF2'
mkdir -p build
echo '90% tests passed, 1 tests failed out of 10' >build/testovi.log
echo '== summary'; echo "the whole log: $PWD/build/testovi.log"; echo 'all 5 stages passed'
EOF2
  ci
  assert_equal "$status" 1
  assert_output --partial "CI: ctest reported failed tests in "
  # A summary that names no log.
  printf 'echo "== summary"; echo "all 5 stages passed"\n' >"$K/skripte/testovi.sh"
  ci
  assert_equal "$status" 1
  assert_output --partial "CI: the test command named no log of its stages"
}
