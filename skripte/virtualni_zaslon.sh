# shellcheck shell=bash
# Sourced by the scripts that need a private virtual X server when there is
# no display: starts Xvfb on a display number that it picks itself, exports
# DISPLAY, and stops the server on every way out of the sourcing script,
# after calling the script's own function pospremi (if it has one).
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "$0: the virtual X server (Xvfb) is not installed; install it (Debian: xvfb)," \
    "then run the command again." >&2
  exit 1
fi
exec {vz_fd}<> <(:)
# -noreset: by default the server resets when its last client leaves, and a
# client that connects in that moment (the screenshot tool just after the
# program, a program just after the last one) is refused.
Xvfb -displayfd "$vz_fd" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
vz_pid=$!
trap '! declare -F pospremi >/dev/null || pospremi; kill "$vz_pid" 2>/dev/null; wait "$vz_pid" 2>/dev/null || true' EXIT
# How long a server may take to start: 20 s, or VJ_ROK_ZASLONA seconds.
vz_rok="${VJ_ROK_ZASLONA:-20}"
if ! read -r -t "$vz_rok" vz_broj <&"$vz_fd"; then
  echo "$0: the virtual X server (Xvfb) did not start within $vz_rok s; try 'Xvfb :99' by" \
    "hand to see why, then run the command again." >&2
  exit 1
fi
export DISPLAY=":$vz_broj"
