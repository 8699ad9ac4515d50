#!/usr/bin/env bats
# What the README tells a packager and a user on another distribution to
# run or install, and what the maintainers' README (odrzavatelji/README.md)
# tells a maintainer, against the scripts and files that do it.

setup() {
  load pomoc
}

teardown() {
  ukloni_stablo
}

@test "the README's commands for a build without test tools configure with the tests off, build and stage the install" {
  napravi_stablo
  local naredbe
  naredbe="$(awk '/^To build without any test tool, switch the tests off:$/ { u = 1; next }
    u && /^$/ && n { exit } u && /^    / { sub(/^    /, ""); print; n++ }' "$VJ_IZVOR/README.md")"
  [ -n "$naredbe" ] || fail "the README has no such commands"
  run bash -c 'cd "$1" && set -e && eval "$2"' sh "$K" "$naredbe"
  assert_success
  assert_file_exists "$K/staging/usr/share/zamjena/napravljeno"
  sadrzi "$K/build/CMakeCache.txt" '^BUILD_TESTING:BOOL=OFF$'
}

# A task's packages, as pripremi.sh installs them, one a line.
paketi_zadace() {  # program, zaslon or testovi
  bash -c 'eval "$(sed -n "/^program=(/,/^)/p; /^zaslon=(/p; /^testovi=(/,/^)/p" "$1")";
    declare -n z="$2"; printf "%s\n" "${z[@]}"' sh "$VJ_IZVOR/skripte/pripremi.sh" "$1" | sort -u
}

# The Debian cell of the README's table's row that begins with the text
# given, a package a line.
stupac() {
  awk -F'|' -v r=" $1 " '$2 == r { print $3 }' "$VJ_IZVOR/README.md" | tr -d '`' | tr ' ' '\n' | grep -v '^$'
}

@test "the README's table names each task's packages as the preparation installs them" {
  local program zaslon testovi
  program="$(paketi_zadace program)"
  zaslon="$(comm -23 <(paketi_zadace zaslon) <(echo "$program"))"
  testovi="$(comm -23 <(paketi_zadace testovi) <(paketi_zadace zaslon))"
  [[ $'\n'"$testovi"$'\n' == *$'\ngoogletest\n'* ]] || fail "the tasks were not read: $testovi"
  assert_equal "$({ stupac building; stupac "running (the GL driver)"; } | sort -u)" "$program"
  assert_equal "$(stupac "a headless run, as well" | sort -u)" "$zaslon"
  assert_equal "$({ stupac "the tests, as well"; stupac "the Debian package's checks, as well (skipped without dpkg)"; } | sort -u)" "$testovi"
  # The packagers' section names every package of the test task.
  local za_pakete p
  za_pakete="$(awk '/^## For packagers$/ { u = 1; next } u && /^## / { exit } u' "$VJ_IZVOR/README.md")"
  for p in $(paketi_zadace testovi); do
    [[ "$za_pakete" == *"\`$p\`"* ]] || fail "$p is not named for packagers"
  done
}

@test "the README's commands for a cross build's icon tool make the tool that its next command names" {
  napravi_stablo
  cp -r "$VJ_IZVOR/alati" "$K/"
  local naredbe
  naredbe="$(awk '/^so it is given one built for the build machine/ { u = 1; next }
    u && /^    cmake -S alati/ { sub(/^    /, ""); print; exit }' "$VJ_IZVOR/README.md")"
  [ -n "$naredbe" ] || fail "the README has no such command"
  run bash -c 'cd "$1" && set -e && eval "$2"' sh "$K" "$naredbe"
  assert_success
  local alat
  alat="$(grep -oE -- '-DVJ_IKONA_U_KOD="\$PWD/[^"]+"' "$VJ_IZVOR/README.md" | head -n 1 | sed 's/.*\$PWD\///; s/"$//')"
  [ -n "$alat" ] || fail "the README names no icon tool for the build"
  assert_file_executable "$K/$alat"
}

@test "the control field that the maintainers' README asks a maintainer to fill in is debian/control's" {
  local polje
  polje="$(grep -oE "in \`[A-Z][A-Za-z-]+:\` \(the one there is a placeholder" "$VJ_IZVOR/odrzavatelji/README.md" | grep -oE '[A-Z][A-Za-z-]+:')"
  [ -n "$polje" ] || fail "the maintainers' README names no field"
  grep -qE "^$polje " "$VJ_IZVOR/debian/control" || fail "debian/control has no $polje"
}

@test "the status that the README gives for quitting is the one both manual pages give" {
  local readme
  readme="$(grep -oE 'Either program ends with status [0-9]+ when you quit it with `q` or the close button' \
    "$VJ_IZVOR/README.md" | grep -oE '[0-9]+')"
  [ -n "$readme" ] || fail "the README gives no status for quitting"
  local stranica
  for stranica in "$VJ_IZVOR"/man/*.1.in; do
    # The EXIT STATUS item whose text says the program was ended with q.
    assert_equal "$(awk '/^\.SH EXIT STATUS/ { u = 1; next } u && /^\.SH / { exit }
      u && /^\.B [0-9]+$/ { n = $2 } u && /^The program was ended with/ { print n }' "$stranica")" "$readme"
  done
}

@test "the maintainers' README names each architecture of the cross check, with the releases that have it" {
  local recenica
  recenica="$(tr '\n' ' ' <"$VJ_IZVOR/odrzavatelji/README.md" | grep -oE 'for one of the architectures that the release has in the Debian archive \([^)]*\)')"
  [ -n "$recenica" ] || fail "the maintainers' README names no architectures for the cross check"
  local arh izdanja _ imenovane=""
  while IFS='|' read -r arh izdanja _; do
    [[ -z "$arh" || "$arh" == \#* ]] && continue
    imenovane+=" $arh"
    [[ "$recenica" == *"\`$arh\`"* ]] || fail "$arh is not named: $recenica"
    case "$izdanja" in
      "bookworm trixie sid") ;;
      bookworm) [[ "$recenica" == *"\`$arh\` in bookworm alone"* ]] || fail "$arh's bookworm alone not said" ;;
      "trixie sid") [[ "$recenica" == *"\`$arh\` from trixie on"* ]] || fail "$arh's from trixie on not said" ;;
      "bookworm trixie") [[ "$recenica" == *"\`$arh\` up to trixie"* ]] || fail "$arh's up to trixie not said" ;;
      *) fail "$arh: releases the maintainers' README's wording does not know: $izdanja" ;;
    esac
  done <"$VJ_IZVOR/odrzavatelji/arhitekture.txt"
  # and no architecture that the check does not take
  local n
  for n in $(grep -oE '`[a-z0-9]+`' <<<"$recenica" | tr -d '`'); do
    [[ " $imenovane " == *" $n "* ]] || fail "$n is named but not taken by the check"
  done
}

# A file's key table's rows.
tablica_tipki() {  # file
  awk '/^#+ Keys$/ { u = 1; next } u && /^#/ { exit } u && /^\| `/' "$1"
}

@test "the README's key table is the installed README's, and gives the cube's turn as its manual page does" {
  local citaj instalirani
  citaj="$(tablica_tipki "$VJ_IZVOR/README.md")"
  instalirani="$(tablica_tipki "$VJ_IZVOR/docs/README.instalirano.md")"
  [ -n "$citaj" ] || fail "the README has no key table"
  assert_equal "$citaj" "$instalirani"
  # The angle and axis of r, as the README and the viewer's page give them.
  local readme stranica
  readme="$(grep -oE '^\| `r` \| nothing \| turns the cube [0-9]+ degrees about the axis \([0-9, ]+\)' <<<"$citaj" |
    grep -oE '[0-9]+ degrees about the axis \([0-9, ]+\)')"
  stranica="$(grep -oE 'Turn the cube [0-9]+ degrees about the axis \([0-9,\\ ]+\)' "$VJ_IZVOR/man/prikaz_kvadra.1.in" |
    sed 's/\\ / /g' | grep -oE '[0-9]+ degrees about the axis \([0-9, ]+\)')"
  [ -n "$readme" ] || fail "the README gives no turn for r"
  assert_equal "$readme" "$stranica"
}

@test "the point light's report gives the output that the one-square program's header records" {
  local rijeci='H [0-9.]+: drawn [0-9]+ [0-9]+ [0-9]+, fixed-function lighting gives [0-9]+ [0-9]+ [0-9]+'
  local prijava program
  prijava="$(sed -n '/^## 1\. /,/^## 2\. /p' "$VJ_IZVOR/odrzavatelji/prijave_gresaka.md" | grep -oE "$rijeci")"
  program="$(grep -oE "$rijeci" "$VJ_IZVOR/odrzavatelji/svjetlo_u_tocki.c")"
  [ "$(wc -l <<<"$prijava")" -eq 2 ] || fail "the report gives not two lines of output: $prijava"
  assert_equal "$prijava" "$program"
}
