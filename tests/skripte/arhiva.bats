#!/usr/bin/env bats
# odrzavatelji/arhiva.sh, which the checks that make fresh Debian systems
# source: the Debian archive that this machine's apt uses, and the apt
# options of the release, an outdated release file accepted for unstable
# alone.

setup() {
  load pomoc
}

# The archive and the options, as a script that sources it sees them.
arhiva_za() {  # release
  run bash -c 'izdanje=$1; source "$2"; echo "arhiva=$arhiva"; printf "opcija=%s\n" "${apt_opcije[@]}"' \
    sh "$1" "$VJ_IZVOR/odrzavatelji/arhiva.sh"
  [[ "$output" != *"no Debian archive found"* ]] || skip "this machine's apt has no Debian archive"
}

@test "the archive is a Debian one, and an outdated release file is accepted for unstable alone" {
  local izdanje
  for izdanje in bookworm trixie sid; do
    arhiva_za "$izdanje"
    assert_success
    assert_line --regexp '^arhiva=[a-z]+://.*/debian/?$'
    if [ "$izdanje" = sid ]; then
      assert_line 'opcija=--aptopt=Acquire::Check-Valid-Until "false"'
    else
      refute_line --partial 'Check-Valid-Until'
    fi
  done
}
