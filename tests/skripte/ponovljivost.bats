#!/usr/bin/env bats
# shellcheck disable=SC2154  # $stderr is set by bats' run --separate-stderr
# odrzavatelji/ponovljivost.sh, the reproducibility check, with a stand-in
# package build that records the conditions it ran in and makes a tiny
# package (whose content, with VJ_RAZLIKA, depends on the umask), and the
# stand-in dpkg-deb.

setup() {
  load pomoc
  napravi_stablo
  lazni dpkg-deb
  cat >"$K/skripte/paket.sh" <<'EOF2'
set -e
echo "$(umask)|$LC_ALL|$TZ|$DEB_BUILD_OPTIONS|$DEB_BUILD_PROFILES|$PWD" >>"$VJ_ZAPIS"
mkdir -p build/paket paket/usr/share/z
if [ -n "${VJ_RAZLIKA:-}" ]; then umask >paket/usr/share/z/f; else echo z >paket/usr/share/z/f; fi
chmod -R u=rwX,go=rX paket
dpkg-deb --root-owner-group -b paket build/paket/z_1_all.deb
EOF2
  OSTAVI="$K/ostavi/prva"
}

teardown() {
  ukloni_stablo
}

# Each build's conditions: umask|locale|time zone|options|profiles|folder.
uvjeti_gradnji() {
  assert_equal "$(wc -l <"$K/uvjeti.txt")" 2
  assert_regex "$(sed -n 1p "$K/uvjeti.txt")" '^0022\|C\.UTF-8\|UTC\|\|\|/.*/prva$'
  assert_regex "$(sed -n 2p "$K/uvjeti.txt")" \
    '^0002\|[^|]*\|Pacific/Kiritimati\|nocheck\|nocheck\|/.*/druga/dublje/vjetromjer-kopija$'
}

@test "two identical builds in different conditions pass, the first one's package left" {
  pokreni VJ_ZAPIS="$K/uvjeti.txt" odrzavatelji/ponovljivost.sh "$OSTAVI"
  assert_success
  uvjeti_gradnji
  assert_line "reproducible: z_1_all.deb"
  assert_file_exists "$OSTAVI/z_1_all.deb"
}

@test "builds that differ fail, naming the package and the file inside it, on stderr" {
  run --separate-stderr env "${LAZNI[@]}" VJ_ZAPIS="$K/uvjeti.txt" VJ_RAZLIKA=1 \
    "$BASH" "$K/odrzavatelji/ponovljivost.sh" "$OSTAVI"
  assert_equal "$status" 1
  uvjeti_gradnji
  # What differs is an error's: on standard error.
  refute_output --partial "differ"

  grep -qxF "NOT reproducible: z_1_all.deb differs between two builds; inside it:" <<<"$stderr" ||
    fail "the package not named: $stderr"
  grep -qxE '  Files [^ ]*/prva/[^ ]*/usr/share/z/f and [^ ]*/druga/[^ ]*/usr/share/z/f differ' <<<"$stderr" ||
    fail "the file inside not named: $stderr"
  assert_file_exists "$OSTAVI/z_1_all.deb"
}
