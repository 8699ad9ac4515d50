#!/usr/bin/env bats
# debian/rules: in a cross build (the host architecture another than the
# build machine's) the icon tool that the build is given is one built for,
# and run on, the build machine. dh_auto_configure is a stand-in that logs
# what it is given; the icon tool is built for real.

setup() {
  load pomoc
  if ! command -v dpkg-architecture >/dev/null || [ ! -f /usr/share/dpkg/architecture.mk ]; then
    skip "this machine has no dpkg-dev (dpkg-architecture, architecture.mk)"
  fi
  napravi_stablo
  cp -r "$VJ_IZVOR/debian" "$VJ_IZVOR/alati" "$VJ_IZVOR/desktop" "$K/"
  lazni dh_auto_configure
}

teardown() {
  ukloni_stablo
}

@test "a cross build is given an icon tool that runs on the build machine" {
  local domaca druga=arm64
  domaca="$(dpkg-architecture -qDEB_BUILD_ARCH)"
  [ "$domaca" != arm64 ] || druga=amd64
  run env "${LAZNI[@]}" make -C "$K" -f debian/rules override_dh_auto_configure \
    DEB_BUILD_ARCH="$domaca" DEB_HOST_ARCH="$druga"
  assert_success
  local alat
  alat="$(grep -oE -- '-DVJ_IKONA_U_KOD=[^ ]+' "$POZIVI" | cut -d= -f2)"
  [ -n "$alat" ] || fail "the build was given no icon tool: $(pozivi)"
  run "$alat" ikona "$T/ikona.hpp" "$K/desktop/ikone/vjetromjer-16.png"
  assert_success
  sadrzi "$T/ikona.hpp" '16, 16,'
  # A native build makes its own.
  iznova
  run env "${LAZNI[@]}" make -C "$K" -f debian/rules override_dh_auto_configure \
    DEB_BUILD_ARCH="$domaca" DEB_HOST_ARCH="$domaca"
  assert_success
  ! grep -q -- '-DVJ_IKONA_U_KOD=' "$POZIVI" || fail "a native build given an icon tool: $(pozivi)"
}
