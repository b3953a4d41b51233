#!/usr/bin/env bash
# End-to-end runs of the built program (build/zemlo) in a real X window: a private Xvfb server
# with openbox, keys and mouse through xdotool, screenshots through ImageMagick. Prints one line
# per check and ends non-zero when any check fails. Needs no display and no person.
set -uo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"
program="${ZEMLO_E2E_PROGRAM:-$repo/build/zemlo}"  # the override is for trying other builds

if [ ! -x "$program" ]; then
  echo "FAIL: $program is not built"
  exit 1
fi
# shellcheck source=../tests/e2e/xserver.sh
. "$repo/tests/e2e/xserver.sh"
e2e_require Xvfb openbox xdotool xclip import wmctrl xprop xwininfo

E2E_TMP="$(mktemp -d)"
export E2E_TMP
cleanup() {
  e2e_kill_listed
  rm -rf "$E2E_TMP"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

e2e_need_python || { echo "FAIL: python3 is missing and could not be installed"; exit 1; }
e2e_start_x || exit 1
e2e_program_env

# The whole run is bounded, whatever hangs. It runs in the background so that a signal to this
# script is handled at once (the clean-up stops the runner with everything else).
timeout -k 10 600 python3 "$repo/tests/e2e/run_e2e.py" "$program" "$repo" "$E2E_TMP" &
echo $! >> "$E2E_TMP/pids"
wait $!
status=$?
if [ $status -eq 124 ]; then
  echo "FAIL: the end-to-end runs did not finish within 10 minutes"
fi
exit $status
