#!/usr/bin/env bats
# skripte/paket.sh, the package command, against a stand-in
# dpkg-buildpackage that leaves a package's four files beside its source
# folder, as the real one does.

setup() {
  load pomoc
  napravi_stablo
  lazni dpkg-buildpackage
}

teardown() {
  ukloni_stablo
}

@test "what it built lands in build/paket, each file named, the copy of the sources gone" {
  # An earlier version's package, which the README's pattern
  # vjetromjer_*.deb would install beside the new one.
  mkdir -p "$K/build/paket"
  echo 'an earlier build' >"$K/build/paket/vjetromjer_0.9.0_amd64.deb"
  pokreni paket.sh
  assert_success
  local f
  for f in vjetromjer_1.0.0_amd64.deb vjetromjer-dbgsym_1.0.0_amd64.deb \
    vjetromjer_1.0.0_amd64.buildinfo vjetromjer_1.0.0_amd64.changes; do
    assert_file_exists "$K/build/paket/$f"
    assert_line "  $K/build/paket/$f"
  done
  assert_file_not_exists "$K/build/paket/vjetromjer_0.9.0_amd64.deb"
  # Built in a copy of the sources, which is gone again.
  assert_file_contains "$K/build/paket/vjetromjer_1.0.0_amd64.deb" "built in $K/build/paket/izvor/vjetromjer"
  assert_dir_not_exists "$K/build/paket/izvor"
}

@test "a failed build ends with 1, the log's last lines and its path" {
  scenarij DEB_PADA=1
  pokreni paket.sh
  assert_equal "$status" 1
  assert_output --partial "debian/rules binary subprocess returned exit status 2"
  assert_output --partial "the package could not be built; the whole log is $K/build/paket/izvor/gradnja.log."
  assert_file_exists "$K/build/paket/izvor/gradnja.log"
}

@test "without dpkg and apt, one line pointing to cmake --install, nothing built" {
  mkdir "$K/osnovno"
  ln -s "$(command -v dirname)" "$K/osnovno/dirname"
  pokreni PATH="$K/osnovno" paket.sh
  assert_equal "$status" 1
  assert_output --partial "this system has no dpkg or apt, so it cannot build a Debian package; use 'cmake --install'"
  assert_equal "$(broj_redova)" 1
  assert_dir_not_exists "$K/build"
}
