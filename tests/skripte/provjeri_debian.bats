#!/usr/bin/env bats
# shellcheck disable=SC2154  # $stderr is set by bats' run --separate-stderr
# odrzavatelji/provjeri_debian.sh, the maintainers' check with Debian's own
# builders, in the scratch tree against stand-ins for sbuild, autopkgtest,
# piuparts, mmdebstrap (which runs its hooks in a system folder of the
# case's own, VJ_SUSTAV), chroot, unshare, getsubids and the emulators,
# and an id that says root.

setup() {
  load pomoc
  napravi_stablo
  lazni sbuild autopkgtest piuparts getsubids newuidmap qemu-aarch64 qemu-i386 qemu-mips64el \
    qemu-s390x qemu-arm qemu-ppc64le qemu-riscv64
  cp -r "$VJ_IZVOR/debian" "$K/"
  scenarij KORIJEN=1
}

teardown() {
  ukloni_stablo
}

@test "a wrong call, or what it needs missing, ends with one line on stderr and status 2, before anything is built" {
  # dpkg-source too is a stand-in here: a machine without dpkg still
  # reaches each check of the table.
  lazni dpkg-source
  local argumenti redovi kaze bez
  while IFS='|' read -r argumenti redovi kaze bez; do
    iznova
    scenarij KORIJEN=1
    [ -z "$redovi" ] || scenarij "$redovi"
    local put="$L:$PATH"
    if [ -n "$bez" ]; then
      rm -f "$L/$bez"
      rm -rf "${T:?}/bin"
      put_bez "$T/bin" "$bez"
      put="$L:$T/bin"
    fi
    # shellcheck disable=SC2086  # the row's arguments are words
    run --separate-stderr env "${LAZNI[@]}" PATH="$put" \
      "$BASH" "$K/odrzavatelji/provjeri_debian.sh" $argumenti
    [ "$status" -eq 2 ] || fail "$argumenti: status $status: $stderr"
    # The line is on standard error, nothing on standard output.
    assert_output ""
    [[ "$stderr" == *"${kaze//@KORISNIK@/$(id -un)}"* ]] || fail "$argumenti: not said: $kaze: $stderr"
    assert_equal "$(wc -l <<<"$stderr")" 1
    ! grep -qE '^(sbuild|mmdebstrap|autopkgtest|piuparts) ' "$POZIVI" || fail "$argumenti: $(pozivi)"
    [ -z "$bez" ] || lazni "$bez"
  done <<TABLICA
||usage: |
paket||usage: |
paket wheezy||usage: |
paket bookworm x||usage: |
krizno armhf;rm bookworm||usage: |
krizno bookworm||usage: |
paket bookworm|BEZ_PODIDOVA=1|needs subordinate user ids for @KORISNIK@, who has none: usermod --add-subuids 100000-165535 --add-subgids 100000-165535 @KORISNIK@|
paket sid|KORIJEN=0|piuparts needs root|
krizno arm64 trixie||getsubids is missing; install sbuild, mmdebstrap, uidmap|getsubids
krizno riscv64 bookworm||riscv64 is an architecture from trixie (Debian 13) on; usage: |
krizno mips64el trixie||mips64el is an architecture of bookworm (Debian 12) alone; usage: |
krizno armel sid||armel is an architecture up to trixie (Debian 13); usage: |
krizno sparc64 sid||usage: |
$(tablica_arhitektura)
TABLICA
}

# Rows of the table above from the architectures' own table: each
# architecture's emulator missing, on the last release that has it, is
# named; each release that lacks the architecture refuses it.
tablica_arhitektura() {
  local arh izdanja emulator _ i
  while IFS='|' read -r arh izdanja emulator _; do
    [[ -z "$arh" || "$arh" == \#* ]] && continue
    echo "krizno $arh ${izdanja##* }||$emulator is missing; install|$emulator"
    for i in bookworm trixie sid; do
      [[ " $izdanja " == *" $i "* ]] || echo "krizno $arh $i||$arh is an architecture |"
    done
  done <"$VJ_IZVOR/odrzavatelji/arhitekture.txt"
}

# An architecture's emulator, from the architectures' table.
emulator() {  # architecture
  awk -F'|' -v a="$1" '$1 == a { print $3 }' "$VJ_IZVOR/odrzavatelji/arhitekture.txt"
}

# The header of a program for a machine (ELF64): all that readelf -h reads.
elf() {  # file, machine number, byte order (little or big)
  python3 - "$@" <<'EOF2'
import struct, sys
put, stroj, red = sys.argv[1], int(sys.argv[2]), sys.argv[3]
z = "<" if red == "little" else ">"
glava = b"\x7fELF\x02" + (b"\x01" if red == "little" else b"\x02") + b"\x01" + bytes(9)
glava += struct.pack(z + "HHIQQQIHHHHHH", 2, stroj, 1, 0, 0, 0, 0, 64, 56, 0, 64, 0, 0)
open(put, "wb").write(glava)
EOF2
}

# A cross check's case needs dpkg's own tools, which the check and the
# stand-in sbuild use on real packages, and readelf.
treba_krizno() {
  local n
  for n in dpkg-source dpkg-deb readelf; do
    command -v "$n" >/dev/null || skip "this machine has no dpkg-source, dpkg-deb or readelf"
  done
}

# A case of s390x, a target of the other byte order than this machine's,
# with its programs' ELF header in $T/s390x.elf.
treba_s390x() {
  treba_krizno
  command -v dpkg-architecture >/dev/null || skip "this machine has no dpkg-architecture"
  [ "$(dpkg-architecture -qDEB_BUILD_ARCH_ENDIAN)" = little ] || skip "this machine is big-endian, as s390x"
  elf "$T/s390x.elf" 22 big
}

# Runs the check with the row's scenario; its verdict's line must be there.
provjera() {  # status, what it says, arguments...
  local ocekivano=$1 kaze=$2
  shift 2
  mkdir -p "$T/sustav"
  pokreni XDG_CACHE_HOME="$T/predmemorija" VJ_SUSTAV="$T/sustav" odrzavatelji/provjeri_debian.sh "$@"
  [[ "$output" != *"no Debian archive found"* ]] || skip "this machine's apt has no Debian archive for the check to name"
  [ "$status" -eq "$ocekivano" ] || fail "$*: status $status: $output"
  # What it must say: one or more texts, between ;s.
  local k dio
  IFS=';' read -r -a k <<<"$kaze"
  for dio in "${k[@]}"; do
    [[ "$output" == *"$dio"* ]] || fail "$*: not said: $dio"$'\n'"$output"
  done
  # The build system was made where sbuild takes it from: a tarball.
  local izdanje="${*: -1}"
  [ -f "$T/predmemorija/sbuild/$izdanje-$(dpkg --print-architecture).tar" ] ||
    fail "$*: no build system's tarball for $izdanje"
  # sbuild's output goes to its log, not to the terminal, and so does
  # piuparts' (shown when it fails, from its log).
  refute_output --partial "sbuild's own progress"
  if [[ "$output" == *"piuparts failed"* ]]; then
    assert_output --partial "piuparts's own progress"
  else
    refute_output --partial "piuparts's own progress"
  fi
  # The temporary folder is gone.
  local mapa
  mapa="$(grep -oE -- '--build-dir=/[^ ]+/izgradnja' "$POZIVI" | head -n 1)"
  mapa="${mapa#--build-dir=}"
  [ -n "$mapa" ] || fail "sbuild was not run"
  assert_not_exists "${mapa%/izgradnja}"
}

@test "the package's check: sbuild for the release, then autopkgtest, then piuparts, each failure ending it" {
  command -v dpkg-source >/dev/null && command -v dpkg-deb >/dev/null || skip "this machine has no dpkg-source or dpkg-deb"
  local domaca
  domaca="$(dpkg --print-architecture)"
  local izdanje redovi ocekivano kaze pokrenuti nepokrenuti
  while IFS='|' read -r izdanje redovi ocekivano kaze pokrenuti nepokrenuti; do
    iznova
    scenarij KORIJEN=1
    [ -z "$redovi" ] || scenarij "$redovi"
    provjera "$ocekivano" "$kaze" paket "$izdanje"
    grep -qE "^sbuild .*--dist=$izdanje( |$)" "$POZIVI" || fail "$izdanje: sbuild not for $izdanje: $(pozivi)"
    local n
    for n in $pokrenuti; do grep -q "^$n " "$POZIVI" || fail "$izdanje: $n did not run"; done
    for n in $nepokrenuti; do ! grep -q "^$n " "$POZIVI" || fail "$izdanje: $n ran"; done
    # autopkgtest's own output is its log's, shown only when it fails.
    [[ "$kaze" == *"autopkgtest failed"* ]] || refute_output --partial "autopkgtest's own progress"
    # autopkgtest tests the programs' package, not its debug symbols'.
    if grep -q '^autopkgtest ' "$POZIVI"; then
      grep '^autopkgtest ' "$POZIVI" | grep -q "/vjetromjer_1.0.0_$domaca.deb " || fail "no package tested"
      ! grep '^autopkgtest ' "$POZIVI" | grep -q dbgsym || fail "the debug symbols' package tested"
    fi
    # For unstable, an outdated release file is accepted where the
    # archive's snapshots are past their date, and for no other release.
    local alat opcija
    while read -r alat opcija; do
      grep -q "^$alat " "$POZIVI" || continue
      if grep "^$alat " "$POZIVI" | grep -qF -- "$opcija"; then
        [ "$izdanje" = sid ] || fail "$izdanje: $alat takes an outdated release file"
      else
        [ "$izdanje" != sid ] || fail "sid: $alat refuses an outdated release file"
      fi
    done <<'OPCIJE'
mmdebstrap Check-Valid-Until "false"
piuparts --no-check-valid-until
OPCIJE
  done <<'TABLICA'
bookworm||0|== bookworm: piuparts passed|sbuild autopkgtest piuparts|
sid||0|== sid: piuparts passed|sbuild autopkgtest piuparts|
trixie|SBUILD_PADA=1|1|CMake Error: Could NOT find PNG;== trixie: sbuild failed|sbuild|autopkgtest piuparts
bookworm|AUTOPKGTEST_PADA=1|1|== bookworm: autopkgtest failed (status 4)|sbuild autopkgtest|piuparts
bookworm|PIUPARTS_PADA=1|1|Package purging left files;== bookworm: piuparts failed|sbuild autopkgtest piuparts|
bookworm|SBUILD_BEZ_TESTOVA=1|1|== bookworm: the build ran no test, or a test failed|sbuild|autopkgtest piuparts
TABLICA
}

@test "a cross build: the package of its architecture, its own tests run by each rasteriser under the emulator, softpipe deciding" {
  treba_krizno
  elf "$T/aarch64.elf" 183 little
  elf "$T/mips64.elf" 8 little
  elf "$T/s390x.elf" 22 big
  local arh redovi ocekivano crta kaze
  while IFS='|' read -r arh redovi ocekivano crta kaze; do
    iznova
    rm -rf "${T:?}/sustav"
    scenarij KORIJEN=1
    local r=()
    [ -z "$redovi" ] || IFS='&' read -r -a r <<<"$redovi"
    [ ${#r[@]} -eq 0 ] || scenarij "${r[@]}"
    provjera "$ocekivano" "$kaze" krizno "$arh" bookworm
    grep -qE "^sbuild .*--host=$arh( |$)" "$POZIVI" || fail "$arh: not built for $arh"
    # A failed run's own output, standard error too, is shown from its log,
    # below the runs' verdicts.
    if [[ "$redovi" == *CHROOT_PADA=GALLIUM_DRIVER=softpipe* ]]; then
      local presuda ispis
      presuda="$(grep -n "^== bookworm: programi with softpipe:" <<<"$output" | cut -d: -f1)"
      ispis="$(grep -n "^a failure planted in: " <<<"$output" | tail -n 1 | cut -d: -f1)"
      [ -n "$ispis" ] && [ "$ispis" -gt "$presuda" ] || fail "$arh: the failed run's output not shown below its verdict: $output"
    fi
    if [ "$crta" = ne ]; then
      ! grep -q -- '--architectures=' "$POZIVI" || fail "$arh: a system ran the programs"
      continue
    fi
    # The system has the tests' dependencies from their control file, and
    # runs the package's own tests installed there: the files' once, the
    # programs' with each rasteriser, each run in a network namespace of
    # its own.
    local ovisnost
    for ovisnost in python3 xdotool x11-utils appstream man-db; do
      grep '^mmdebstrap ' "$POZIVI" | grep -qE -- "--include=([^ ]*,)?$ovisnost," || fail "$arh: $ovisnost not installed"
    done
    local voznja
    for voznja in '--instalirano datoteke' 'GALLIUM_DRIVER=llvmpipe .*--instalirano programi' \
      'GALLIUM_DRIVER=softpipe .*--instalirano programi'; do
      grep -E '^unshare --net chroot ' "$POZIVI" | grep -qE -- "testovi_paketa.sh $voznja|$voznja" ||
        fail "$arh: no run of $voznja: $(pozivi)"
    done
    assert_file_exists "$T/sustav/tmp/paket/debian/tests/programi"
    assert_file_exists "$T/sustav/tmp/paket/debian/tests/control"
    assert_file_exists "$T/sustav/tmp/paket/odrzavatelji/testovi_paketa.sh"
    # The installed programs start the package's own through the emulator.
    local p
    for p in vjetromjer prikaz_kvadra; do
      assert_file_exists "$T/sustav/usr/bin/$p.$arh"
      : >"$POZIVI"
      run env "${LAZNI[@]}" "$T/sustav/usr/bin/$p" -opcija
      assert_success
      assert_equal "$(pozivi)" "$(emulator "$arh") -L / /usr/bin/$p.$arh -opcija"
    done
  done <<'TABLICA'
arm64|SBUILD_ELF=$TMPDIR/aarch64.elf|0|da|== bookworm: the arm64 package's check passed
arm64|SBUILD_ELF=$TMPDIR/aarch64.elf&CHROOT_PADA=GALLIUM_DRIVER=llvmpipe|0|da|== bookworm: the programs' tests fail with llvmpipe under qemu-aarch64 and pass with softpipe: llvmpipe's fault on arm64, not the package's
arm64|SBUILD_ELF=$TMPDIR/aarch64.elf&CHROOT_PADA=GALLIUM_DRIVER=softpipe|1|da|a failure planted in: ;== bookworm: programi with softpipe: status 1;== bookworm: programi with llvmpipe: status 0;== bookworm: the arm64 package's tests failed in the new system under qemu-aarch64 (programi with softpipe)
arm64|SBUILD_ELF=$TMPDIR/aarch64.elf&CHROOT_PADA=GALLIUM_DRIVER|1|da|== bookworm: the arm64 package's tests failed in the new system under qemu-aarch64 (programi with llvmpipe, programi with softpipe)
arm64|SBUILD_ELF=$TMPDIR/aarch64.elf&CHROOT_PADA="--instalirano datoteke"|1|da|a failure planted in: ;== bookworm: the arm64 package's tests failed in the new system under qemu-aarch64 (datoteke)
arm64|SBUILD_ELF=$TMPDIR/aarch64.elf&SBUILD_ARHITEKTURA=amd64|1|ne|== bookworm: the package is not of arm64
arm64||1|ne|== bookworm: the package is not of arm64
mips64el|SBUILD_ELF=$TMPDIR/mips64.elf|0|ne|== bookworm: mips64el's drawing is not judged: under qemu-mips64el every GL program dies inside Mesa
s390x|SBUILD_ELF=$TMPDIR/s390x.elf|0|da|== bookworm: the s390x package's check passed
arm64|SBUILD_PADA=404|1|ne|  404  Not Found [IP: 192.0.2.1 80]
TABLICA
}

@test "a target of another byte order draws on its own X server and keymap compiler, under the emulator" {
  treba_s390x
  scenarij "SBUILD_ELF=$T/s390x.elf"
  provjera 0 "== bookworm: s390x's byte order is not $(dpkg --print-architecture)'s: the X server is s390x's own, under qemu-s390x" krizno s390x bookworm
  local p
  for p in xvfb x11-xkb-utils; do
    grep '^mmdebstrap .*--architectures=' "$POZIVI" | grep -qE "[=,]$p:s390x(,| )" || fail "not s390x's own $p"
  done
  ! grep '^mmdebstrap ' "$POZIVI" | grep -qE "[=,]xvfb(,| )" || fail "this machine's xvfb installed too"
  # In the system, Xvfb and xkbcomp start the system's own programs
  # through the emulator.
  local b
  for b in Xvfb xkbcomp; do
    assert_file_exists "$T/sustav/usr/bin/$b.s390x"
    assert_file_executable "$T/sustav/usr/bin/$b"
    : >"$POZIVI"
    run env "${LAZNI[@]}" "$T/sustav/usr/bin/$b" :5 -opcija
    assert_success
    assert_equal "$(pozivi)" "qemu-s390x -L / /usr/bin/$b.s390x :5 -opcija"
  done
}

@test "a system whose X server or keymap compiler cannot be wrapped fails the check of another byte order" {
  treba_s390x
  local b
  for b in Xvfb xkbcomp; do
    iznova
    scenarij KORIJEN=1 "SBUILD_ELF=$T/s390x.elf" "SUSTAV_BEZ=$b"
    rm -rf "${T:?}/sustav"
    provjera 1 "== bookworm: the s390x package or its tests' dependencies did not install, or its programs could not be wrapped for qemu-s390x" krizno s390x bookworm
  done
}
