# Sourced by the scripts that need a private virtual X server when there is
# no display: starts Xvfb on a display number that it picks itself, exports
# DISPLAY, and stops the server on every way out of the sourcing script,
# after running the command in $pospremi (if the script set one).
exec {vz_fd}<> <(:)
Xvfb -displayfd "$vz_fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
vz_pid=$!
trap 'eval "${pospremi:-true}"; kill "$vz_pid" 2>/dev/null; wait "$vz_pid" 2>/dev/null || true' EXIT
read -r -t 20 vz_broj <&"$vz_fd"
export DISPLAY=":$vz_broj"
