#!/usr/bin/env bash
# Who runs it: provjeri_debian.sh krizno, inside the fresh system that
# mmdebstrap made for it, with the virtual X server's script beside it; and
# the scripts' test, on the machine that runs it.
# Both programs from a folder of programs, each started through a launcher
# (empty, or an emulator such as "qemu-aarch64 -L /") on a private virtual
# X server, drawn for some seconds and pictured by the screenshot tool,
# which then presses 'q'. Each program must end with status 0 after it.
# The pictures are left in the current folder as vjetromjer.png and
# prikaz_kvadra.png; the status is 1 if a picture could not be taken or a
# program ended otherwise.
#
#   bash programi_na_zaslonu.sh LAUNCHER SECONDS PROGRAMS_FOLDER SCREENSHOT_TOOL
set -u
[ $# -eq 4 ] || { echo "usage: $0 LAUNCHER SECONDS PROGRAMS_FOLDER SCREENSHOT_TOOL" >&2; exit 2; }
pokretac=$1 sekunde=$2 programi=$3 snimka=$4
# shellcheck source=skripte/virtualni_zaslon.sh
source "$(dirname -- "$0")/virtualni_zaslon.sh"
ukupno=0
for p in vjetromjer:Vjetromjer prikaz_kvadra:Kvadar; do
  # shellcheck disable=SC2086  # the launcher is a command and its words
  $pokretac "$programi/${p%%:*}" &
  pid=$!
  "$snimka" "${p#*:}" "${p%%:*}.png" "$sekunde" || ukupno=1
  status=0
  wait "$pid" || status=$?
  echo "${pokretac:+$pokretac }$programi/${p%%:*} ended with status $status after q"
  [ "$status" -eq 0 ] || ukupno=1
done
exit "$ukupno"
