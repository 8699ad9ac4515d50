#!/usr/bin/env bats
# skripte/testovi.sh, the test command, in the scratch tree: its stages
# configure, build, test and install the stand-in project (zamjena/), in
# which VJ_KVAR plants failures (STAGE:STEP, as zamjena/CMakeLists.txt
# says).

setup() {
  load pomoc
  napravi_stablo
}

teardown() {
  ukloni_stablo
}

# Runs the test command with the fault given ("-" for none) and the stages
# given (none: all five), then checks its summary: each stage reported
# passed or failed as the list of failed stages says, its time, the run's
# time, the log's name, the count of stages, and the status.
sazetak() {  # fault, failed stages (space-separated, "-" none), stage...
  local kvar=$1 pale=$2
  shift 2
  pokreni VJ_KVAR="$kvar" testovi.sh "$@"
  local faze=("$@") f
  [ $# -gt 0 ] || faze=(normalna paket asan tsan staticke)
  local sazetak="${output##*== summary}"
  [ "$sazetak" != "$output" ] || fail "no summary: $output"
  for f in "${faze[@]}"; do
    if [[ " $pale " == *" $f "* ]]; then
      assert_regex "$sazetak" $'\n'"$f +FAILED \(status [1-9][0-9]*\) +[0-9]+ s"$'\n'
    else
      assert_regex "$sazetak" $'\n'"$f +passed +[0-9]+ s"$'\n'
    fi
  done
  assert_regex "$sazetak" $'\nthe whole run took [0-9]+ s\n'
  assert_line "the whole log: $K/build/testovi.log"
  local n_palih
  n_palih=$(wc -w <<<"${pale//-/}")
  if [ "$n_palih" -eq 0 ]; then
    assert_success
    assert_line "all ${#faze[@]} stages passed"
  else
    assert_failure
    assert_line "$n_palih of ${#faze[@]} stages failed; rerun one with: bash skripte/testovi.sh STAGE"
    refute_output --partial "stages passed"
  fi
  # The last line counts the cases.
  assert_regex "${lines[-1]}" '^[0-9]+ passed, [0-9]+ failed, [0-9]+ skipped$'
}

@test "each stage alone passes in a fresh tree, leaving nothing in TMPDIR" {
  local f
  for f in staticke normalna paket asan tsan; do
    sazetak - - "$f"
    # and leaves nothing in its temporary folder, nor do the tools it runs.
    assert_equal "$(ls -A "$T")" ""
  done
}

@test "the summary names the failed stages, in a table of faults" {
  local kvar pale faze
  while IFS='|' read -r kvar pale faze; do
    # staticke:format: a badly formatted source.
    rm -f "$K/prikaz_kvadra/neuredno.cpp"
    [[ " $kvar " != *" staticke:format "* ]] ||
      echo 'int   neuredno( ) {return 1;}' >"$K/prikaz_kvadra/neuredno.cpp"
    # shellcheck disable=SC2086  # the row's stages are words
    sazetak "$kvar" "$pale" $faze
    # A failed test's own words are in the output.
    [[ " $kvar " != *":test "* ]] || assert_output --partial "why the planted test failed"
  done <<'TABLICA'
-|-|
normalna:test|normalna|normalna paket
paket:deb|paket|paket staticke
paket:postavka|paket|paket
paket:konfiguracija|paket|paket
paket:testovi|paket|paket
staticke:shellcheck|staticke|normalna staticke
asan:gradnja tsan:konfiguracija|asan tsan|asan tsan staticke
normalna:test paket:gradnja asan:konfiguracija tsan:test staticke:format|normalna paket asan tsan staticke|
TABLICA
}

@test "brzo is the normal stage alone; a misspelt stage runs nothing and ends with 2 and the stages' list" {
  pokreni testovi.sh brzo
  assert_success
  assert_line --regexp '^normalna +passed '
  assert_line "all 1 stages passed"
  refute_output --regexp '(^|'$'\n'')(paket|asan|tsan|staticke) '
  : >"$POZIVI"
  local argumenti
  for argumenti in normal "normalna tsn" --opsirno\ normalno; do
    # shellcheck disable=SC2086  # the arguments are words
    pokreni testovi.sh $argumenti
    assert_equal "$status" 2
    assert_equal "$(broj_redova)" 1
    assert_output --regexp '^usage: .*normalna paket asan tsan staticke'
    run pozivi
    assert_output ""
  done
}

@test "a green run prints each stage's line and the summary; its whole output is in the log" {
  pokreni testovi.sh normalna paket staticke
  assert_success
  # No build progress, no ctest line: those are the log's.
  refute_output --regexp '\[ *[0-9]+%\]|Test +#'
  [ "$(broj_redova)" -le 20 ] || fail "$(broj_redova) lines: $output"
  assert_line --regexp '^normalna +passed +[0-9]+ s  \(1 passed, 0 failed, 0 skipped\)$'
  assert_equal "${lines[-1]}" "3 passed, 0 failed, 0 skipped"
  sadrzi "$K/build/testovi.log" '^== stage paket$'
  sadrzi "$K/build/testovi.log" 'Test +#1: prolazi'
  sadrzi "$K/build/testovi.log" "packager's build: configured, built and installed"
}

@test "a failed stage prints its failed cases' output in full, not the cases that passed" {
  pokreni VJ_KVAR="normalna:test paket:konfiguracija" testovi.sh normalna paket
  assert_failure
  assert_line "== stage normalna failed; what failed:"
  assert_line --regexp 'Test +#[0-9]+: pada .*Failed'
  assert_line "why the planted test failed"
  refute_line --regexp 'Test +#[0-9]+: prolazi'
  # A stage that is not ctest's shows its own output.
  assert_line "== stage paket failed; what failed:"
  assert_output --partial "a failure planted at configure time of stage paket"
  assert_equal "${lines[-1]}" "1 passed, 2 failed, 0 skipped"
}

@test "--opsirno prints every stage's whole output as it runs" {
  pokreni testovi.sh --opsirno normalna
  assert_success
  assert_line --regexp 'Test +#1: prolazi'
  assert_line "all 1 stages passed"
}

@test "in a git work tree the package stage fails when its checks changed a file of the tree" {
  command -v git >/dev/null || skip "no git on this machine"
  echo $'/build*/\n/pozivi.txt\n/scenarij.sh' >"$K/.gitignore"
  git -C "$K" init -q
  git -C "$K" add -A
  git -C "$K" -c user.name=t -c user.email=t@t.invalid commit -qm t
  pokreni VJ_KVAR=- testovi.sh paket
  assert_success
  refute_output --partial "changed the source tree"
  # A file that git does not track, made meanwhile (an editor's swap
  # file), is not the checks' doing.
  pokreni VJ_KVAR=paket:urednik testovi.sh paket
  assert_success
  refute_output --partial "changed the source tree"
  pokreni VJ_KVAR=paket:pise testovi.sh paket
  assert_equal "$status" 1
  assert_output --partial "Debian package: its checks changed the source tree:"
  assert_output --regexp $'\n> [0-9a-f]{64}  CMakeLists.txt\n'
}

@test "the static stage reads what it must, each with its tool" {
  lazni clang-tidy cppcheck clang-format
  mkdir -p "$K/nova" "$K/tests/nova" "$K/debian/tests" "$K/build"
  echo 'int nova() { return 0; }' >"$K/nova/nova.cpp"
  echo 'int nova();' >"$K/nova/nova.hpp"
  echo 'int test() { return 0; }' >"$K/tests/nova/nova_test.cpp"
  printf '#!/usr/bin/env bash\ntrue\n' >"$K/odrzavatelji/novi.sh"
  printf '#!/usr/bin/env bats\n@test "x" { true; }\n' >"$K/tests/nova/nova.bats"
  echo 'Tests: novi' >"$K/debian/tests/control"
  printf '#!/bin/bash\ntrue\n' >"$K/debian/tests/novi"
  printf '#!/usr/bin/python3\nprint()\n' >"$K/debian/tests/novi.py"
  chmod 755 "$K/odrzavatelji/novi.sh" "$K/tests/nova/nova.bats" "$K/debian/tests/novi"
  printf '#!/usr/bin/make -f\n%%:\n\tdh $@\noverride_dh_auto_clean:\n\tdh_auto_clean\n\trm -rf $(CURDIR)/obj-ikona \\\n\t  obj-druga\n' >"$K/debian/rules"
  # An old compilation database, made again.
  echo '[]' >"$K/build/compile_commands.json"
  pokreni testovi.sh staticke
  assert_success
  sadrzi "$K/build/compile_commands.json" '/nova/nova.cpp'
  local mapa izvor
  for mapa in osnova prozor primitivi vjetromjer prikaz_kvadra alati nova; do
    izvor="$mapa/mala.cpp"
    [ "$mapa" != nova ] || izvor=nova/nova.cpp
    grep -qE "^clang-tidy .* $izvor( |$)" "$POZIVI" || fail "clang-tidy does not read $izvor"
    grep -qE "^cppcheck .* (\./)?$mapa(/[^ ]*)?( |$)" "$POZIVI" || fail "cppcheck does not read $mapa"
    grep -qE "^clang-format .*$izvor( |$)" "$POZIVI" || fail "clang-format does not read $izvor"
  done
  # Each cppcheck run over the sources analyses every branch, which newer
  # releases otherwise report as a failure.
  assert_equal "$(grep -c '^cppcheck .* --error-exitcode=1 ' "$POZIVI")" 2
  assert_equal "$(grep '^cppcheck .* --error-exitcode=1 ' "$POZIVI" | grep -vc ' --check-level=exhaustive ')" 0
  grep -qE '^clang-format .*nova/nova\.hpp' "$POZIVI" || fail "clang-format does not read the header"
  grep -qE '^clang-format .*tests/nova/nova_test\.cpp' "$POZIVI" || fail "clang-format does not read the tests"
  run grep -E '^clang-tidy .*nova_test' "$POZIVI"
  assert_failure
  local skripta
  for skripta in skripte/testovi.sh skripte/pripremi.sh odrzavatelji/novi.sh \
    odrzavatelji/provjeri_u_chrootu.sh debian/tests/novi lazni/lazni.sh tests/nova/nova.bats; do
    grep -qE "^shellcheck .*$skripta( |$)" "$POZIVI" || fail "ShellCheck does not read $skripta"
  done
  run grep -E '^shellcheck .*(novi\.py|control)' "$POZIVI"
  assert_failure
  # debian/rules' recipes, as make hands them to the shell, in a script of
  # their own that is removed when the stage ends.
  sadrzi "$POZIVI" '^  \| dh make_variable$'
  sadrzi "$POZIVI" '^  \| rm -rf make_variable/obj-ikona\s+obj-druga$'
  local recepti
  recepti="$(grep -oE '^shellcheck .* (/[^ ]+)$' "$POZIVI" | grep -oE '/[^ ]+$')"
  [ -n "$recepti" ] || fail "no recipes' script"
  assert_file_not_exists "$recepti"
}

@test "the static stage fails on a script whose mode differs from its first line" {
  local skripta mod
  while read -r skripta mod; do
    printf '%s\ntrue\n' "$( [ "$mod" = 755 ] && echo '# shellcheck shell=bash' || echo '#!/usr/bin/env bash')" >"$K/odrzavatelji/mod.sh"
    chmod "$mod" "$K/odrzavatelji/mod.sh"
    pokreni testovi.sh staticke
    assert_failure
    assert_output --partial "odrzavatelji/mod.sh"
  done <<'TABLICA'
run 644
sourced 755
TABLICA
}
