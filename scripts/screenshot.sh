#!/usr/bin/env bash
# Makes docs/screenshot.png, the README's picture of the window: the built program
# (build/zemlo) with examples/q8-distorted.dat open, in a private X server with openbox,
# captured with ImageMagick and written as a small palette PNG. Needs no display.
set -uo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"
program="$repo/build/zemlo"
[ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }
# shellcheck source=../tests/e2e/xserver.sh
. "$repo/tests/e2e/xserver.sh"
e2e_require Xvfb openbox xdotool import convert

E2E_TMP="$(mktemp -d)"
export E2E_TMP
trap 'e2e_kill_listed; rm -rf "$E2E_TMP"' EXIT
e2e_start_x || exit 1
e2e_program_env

(cd "$repo/build" && exec "$program" "$repo/examples/q8-distorted.dat") >"$E2E_TMP/program.log" 2>&1 &
echo $! >>"$E2E_TMP/pids"
wid=""
for _ in $(seq 1 100); do
  wid="$(xdotool search --onlyvisible --name '^zemlo — q8-distorted.dat$' 2>/dev/null | head -n1)"
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "FAIL: the window did not appear"; cat "$E2E_TMP/program.log"; exit 1; }
sleep 1
import -window "$wid" "$E2E_TMP/window.png" || exit 1
convert "$E2E_TMP/window.png" -strip -colors 64 PNG8:docs/screenshot.png || exit 1
echo "wrote docs/screenshot.png ($(stat -c %s docs/screenshot.png) bytes)"
