#!/usr/bin/env bats
# odrzavatelji/animacije.sh, which makes the README's animations from
# frames that the programs draw: run in the scratch tree on the real
# build's programs and screenshot tool, with a stand-in convert that keeps
# the frames it is given and writes a GIF of one line.

setup() {
  load pomoc
  napravi_stablo
  mkdir "$K/slike" "$T/okviri"
  cat >"$T/convert" <<'EOF2'
#!/bin/sh
# The frames, each argument ending in .png, kept by the name of the GIF.
for zadnji; do :; done
ime=$(basename "$zadnji" .gif)
mkdir -p "$VJ_OKVIRI/$ime"
for a; do case "$a" in *.png) cp "$a" "$VJ_OKVIRI/$ime/" ;; esac; done
echo "$*" >"$VJ_OKVIRI/$ime.argumenti"
echo GIF89a >"$zadnji"
EOF2
  chmod 755 "$T/convert"
}

teardown() {
  ukloni_stablo
}

@test "each animation is made of frames the program drew, each turned on from the one before" {
  pokreni VJ_GOTOVA_GRADNJA="$VJ_GRADNJA" VJ_CONVERT="$T/convert" VJ_OKVIRI="$T/okviri" \
    LIBGL_ALWAYS_SOFTWARE=1 odrzavatelji/animacije.sh
  assert_success
  local ispis=$output p broj
  while read -r p broj; do
    grep -qxE "slike/$p\\.gif: [0-9]+ KiB" <<<"$ispis" || fail "$p: its GIF not named: $ispis"
    assert_file_exists "$K/slike/$p.gif"
    local okviri=("$T/okviri/$p"/*.png)
    assert_equal "${#okviri[@]}" "$broj"
    # The first frame shows the program, and each differs from the one
    # before: the rotor turned, the cube turned by r.
    run "$VJ_SUDAC" "$p" "${okviri[0]}"
    assert_success
    local i
    for ((i = 1; i < broj; i++)); do
      ! cmp -s "${okviri[i - 1]}" "${okviri[i]}" || fail "$p: frame $i is the one before"
    done
  done <<'TABLICA'
vjetromjer 20
prikaz_kvadra 36
TABLICA
}
