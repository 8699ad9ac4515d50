#!/usr/bin/env bats
# odrzavatelji/provjeri_u_chrootu.sh, the maintainers' check of the
# README's commands in a fresh Debian system, against stand-ins for
# mmdebstrap, mount, umount, chroot, unshare, pivot_root, useradd and git
# clone (and an id that says root, as the check is run): nothing is made or
# mounted and nothing runs inside; a command "inside" fails when the
# scenario says so. The stand-in mount keeps a table of what is mounted,
# and chroot logs what of its new root is mounted when a command runs in it.

setup() {
  load pomoc
  napravi_stablo
  lazni git dpkg-buildpackage
  scenarij KORIJEN=1
}

teardown() {
  ukloni_stablo
}

@test "a wrong call ends with one line and status 2, before anything is run" {
  local argumenti
  while read -r argumenti; do
    iznova
    scenarij KORIJEN=1
    # shellcheck disable=SC2086  # the row's arguments are words
    pokreni odrzavatelji/provjeri_u_chrootu.sh $argumenti
    assert_equal "$status" 2
    assert_output --regexp '^usage: |is not a Debian package name'
    assert_equal "$(broj_redova)" 1
    run pozivi
    assert_output ""
  done <<'TABLICA'

wheezy
--nepoznato bookworm
--bez-paketa xvfb bookworm
--bez-sudoa --sudo-za-apt bookworm
--bez-apta --bez-paketa xvfb;rm bookworm
--paket bookworm
--krizno arm64 bookworm
TABLICA
}

@test "run by a user, or without mmdebstrap: one line and status 2, before anything is run" {
  iznova
  scenarij KORIJEN=0
  pokreni odrzavatelji/provjeri_u_chrootu.sh bookworm
  assert_equal "$status" 2
  assert_output --partial "run it as root"
  assert_equal "$(broj_redova)" 1
  iznova
  scenarij KORIJEN=1
  rm "$L/mmdebstrap"
  put_bez "$T/bin"
  pokreni PATH="$L:$T/bin" odrzavatelji/provjeri_u_chrootu.sh bookworm
  assert_equal "$status" 2
  assert_output --partial "install mmdebstrap first"
  assert_equal "$(broj_redova)" 1
  run pozivi
  assert_output ""
}

# The README's command given ran in the new system as the user given, in
# that user's home (root's /root, another's /home/USER) and clone there.
kao() {  # user, command
  local dom=/home/$1
  [ "$1" != root ] || dom=/root
  grep -qE "^chroot --userspec=$1:$1 .* HOME=$dom .*bash -c cd $dom/vjetromjer && $2\$" "$POZIVI"
}

@test "the status is the README commands' inside, each one's printed; what each mode sets up, and nothing left" {
  local argumenti pada ocekivano korisnik redovi
  while IFS='|' read -r argumenti pada ocekivano korisnik redovi; do
    iznova
    scenarij KORIJEN=1 "CHROOT_PADA='$pada'"
    # shellcheck disable=SC2086  # the row's arguments are words
    pokreni VJ_MONTIRANO="$K/montirano.txt" odrzavatelji/provjeri_u_chrootu.sh $argumenti
    [[ "$output" != *"no Debian archive found"* ]] || skip "this machine's apt has no Debian archive for the check to name"
    [ "$status" -eq "$ocekivano" ] || fail "$argumenti: status $status: $output"
    local izdanje="${argumenti##* }" r red
    IFS=';' read -r -a r <<<"$redovi"
    for red in "${r[@]}"; do
      [[ "$output" == *$'\n'"== $izdanje: $red"* ]] || fail "$argumenti: not said: $red"$'\n'"$output"
    done
    # The README's commands ran as the row's user exactly when they were
    # reported.
    local naredba
    for naredba in "bash skripte/pokreni.sh" "bash skripte/testovi.sh"; do
      if [[ "$redovi" == *"'$naredba' ended"* ]]; then
        kao "$korisnik" "$naredba" || fail "$argumenti: $naredba did not run as $korisnik: $(pozivi)"
      else
        ! grep -q "$naredba" "$POZIVI" || fail "$argumenti: $naredba ran"
      fi
    done
    ima() { [[ " $argumenti " == *" $1 "* ]]; }
    # In the mode's language: German for --njemacki, else C.
    local jezik=C.UTF-8
    ! ima --njemacki || jezik=de_DE.UTF-8
    grep -qE "^chroot --userspec=.* LANG=$jezik bash -c " "$POZIVI" || fail "$argumenti: not in $jezik"
    # The new system: the mode's packages, and an outdated release file
    # accepted for unstable alone.
    local ukljuceno ocekivani=ca-certificates,git,passwd,mount
    ! ima --sudo-za-apt || ocekivani+=,sudo
    ! ima --njemacki || ocekivani+=,locales
    ukljuceno="$(grep -m1 '^mmdebstrap ' "$POZIVI" | grep -oE -- '--include=[^ ]+' | cut -d= -f2)"
    assert_equal "$(tr , '\n' <<<"$ukljuceno" | sort)" "$(tr , '\n' <<<"$ocekivani" | sort)"
    if grep -m1 '^mmdebstrap ' "$POZIVI" | grep -q 'Check-Valid-Until "false"'; then
      [ "$izdanje" = sid ] || fail "$argumenti: an outdated release file accepted for $izdanje"
    else
      [ "$izdanje" != sid ] || fail "sid: an outdated release file not accepted"
    fi
    # What the mode writes into the new system before the README's
    # commands, as the stand-in chroot saw it; and nothing of it otherwise.
    local zastavica datoteka redak
    while read -r zastavica datoteka redak; do
      if ima "$zastavica"; then
        grep -qE "^  > $datoteka: $redak\$" "$POZIVI" || fail "$zastavica: $datoteka lacks $redak"
      else
        ! grep -q "^  > $datoteka: " "$POZIVI" || fail "$argumenti: $datoteka written"
      fi
    done <<'ZAPISI'
--njemacki etc/locale.gen de_DE\.UTF-8 UTF-8
--sudo-za-apt etc/sudoers.d/samo-apt korisnik ALL=\(root\) NOPASSWD: /usr/bin/apt-get
--los-izvor etc/apt/sources.list.d/pokvareni.list deb http[^ ]*/debian/? vjetromjer-nema-ovog-izdanja main
ZAPISI
    # --bez-apta: the test command's dependencies installed with apt first,
    # as root in the new system, then apt's and dpkg's tools off the
    # README's commands' PATH; --bez-paketa PKG removes that package between.
    local prije
    prije="$(sed '/^chroot --userspec=/q' "$POZIVI")"
    if ima --bez-apta; then
      grep -qE '^chroot [^-][^ ]* .*bash skripte/pripremi.sh testovi$' <<<"$prije" || fail "--bez-apta: not installed first"
      grep -qx '  > on the PATH:' "$POZIVI" || fail "--bez-apta: apt still on the PATH"
    else
      grep -qx '  > on the PATH: usr/bin/apt usr/bin/apt-get usr/bin/apt-cache usr/bin/apt-config usr/bin/apt-mark usr/bin/dpkg usr/bin/dpkg-query' "$POZIVI" ||
        fail "$argumenti: apt's tools not on the PATH"
    fi
    if ima --bez-paketa; then
      grep -qE ' apt-get remove -y -q xvfb( |$)' <<<"$prije" || fail "--bez-paketa: xvfb not removed first"
    else
      ! grep -q 'apt-get remove' "$POZIVI" || fail "$argumenti: a package removed"
    fi
    # Every command ran in a system whose root is a private mount point of
    # its own, with this machine's /proc, /sys and /dev; at the end nothing
    # is mounted and the system's folder is gone.
    ! grep '^  > mounted: ' "$POZIVI" | grep -vqx '  > mounted: / private, /proc rslave, /sys rslave, /dev rslave' ||
      fail "$argumenti: a command ran without its mounts: $(grep '^  > mounted: ' "$POZIVI" | sort -u)"
    grep -q '^  > mounted: ' "$POZIVI" || fail "$argumenti: no command ran"
    [ ! -s "$K/montirano.txt" ] || fail "$argumenti: left mounted: $(cat "$K/montirano.txt")"
    local sustav
    sustav="$(sed -n 's/.* into \(\/[^ ]*\)$/\1/p' <<<"$output" | head -n 1)"
    [ -n "$sustav" ] || fail "no system named: $output"
    assert_not_exists "$sustav"
  done <<'TABLICA'
bookworm||0|root|'bash skripte/pokreni.sh' ended with status 0 after ;'bash skripte/testovi.sh' ended with status 0 after 
trixie|testovi.sh|1|root|'bash skripte/pokreni.sh' ended with status 0 after ;'bash skripte/testovi.sh' ended with status 1 after 
sid|pokreni.sh|1|root|'bash skripte/pokreni.sh' ended with status 1 after ;'bash skripte/testovi.sh' ended with status 0 after 
--bez-sudoa bookworm|pokreni.sh|1|korisnik|'bash skripte/pokreni.sh' ended with status 1 after 
--sudo-za-apt bookworm||0|korisnik|korisnik's sudo allows apt-get alone: korisnik ALL=(root) NOPASSWD: /usr/bin/apt-get;'bash skripte/pokreni.sh' ended with status 0 after ;'bash skripte/testovi.sh' ended with status 0 after 
--bez-apta bookworm||0|root|apt and dpkg are off the PATH;'bash skripte/pokreni.sh' ended with status 0 after ;'bash skripte/testovi.sh' ended with status 0 after 
--bez-apta --bez-paketa xvfb sid|pokreni.sh|1|root|removing xvfb;apt and dpkg are off the PATH;'bash skripte/pokreni.sh' ended with status 1 after 
--los-izvor bookworm||0|root|a broken apt source: deb ;'bash skripte/pokreni.sh' ended with status 0 after 
--njemacki trixie||0|root|the commands run with LANG=de_DE.UTF-8;'bash skripte/pokreni.sh' ended with status 0 after 
TABLICA
}
