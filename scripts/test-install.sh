#!/usr/bin/env bash
# Installs the build (build/, or the folder named by ZEMLO_BUILD_DIR) into a scratch DESTDIR and
# checks what was installed: every file in its place, a valid menu entry and manual page, the
# program started by the entry's command line from another folder under a private X server
# (its main window appears and closes cleanly), and the installed --check on the installed
# examples. Prints one line per check and ends non-zero when any fails. Needs no display.
set -uo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"
build="${ZEMLO_BUILD_DIR:-$repo/build}"

# shellcheck source=../tests/e2e/xserver.sh
. "$repo/tests/e2e/xserver.sh"
e2e_require cmake Xvfb openbox xdotool xprop wmctrl desktop-file-validate man

if [ ! -x "$build/zemlo" ]; then
  echo "FAIL: $build/zemlo is not built"
  exit 1
fi

E2E_TMP="$(mktemp -d)"
export E2E_TMP
cleanup() {
  e2e_kill_listed
  rm -rf "$E2E_TMP"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

failures=0
# check NAME COMMAND...: runs the command and reports it.
check() {
  local name=$1
  shift
  if "$@"; then
    echo "ok: $name"
  else
    echo "FAIL: $name"
    failures=$((failures + 1))
  fi
}

dest="$E2E_TMP/dest"
if ! DESTDIR="$dest" cmake --install "$build" >"$E2E_TMP/install.log" 2>&1; then
  echo "FAIL: cmake --install"; cat "$E2E_TMP/install.log"; exit 1
fi
prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")"
root="$dest$prefix"

# ---- the files --------------------------------------------------------------------------
for f in bin/zemlo share/zemlo/zemlo.led share/applications/zemlo.desktop \
         share/icons/hicolor/scalable/apps/zemlo.svg share/man/man1/zemlo.1; do
  check "installed $f" test -s "$root/$f"
done
check "the program is executable" test -x "$root/bin/zemlo"
examples=$(find "$repo/examples" -name '*.dat' | wc -l)
check "the $examples examples are installed" \
  test "$(find "$root/share/zemlo/examples" -name '*.dat' | wc -l)" -eq "$examples"
check "the layout is the project's" cmp -s "$repo/res/zemlo.led" "$root/share/zemlo/zemlo.led"

entry="$root/share/applications/zemlo.desktop"
# Hints are advice (the three categories asked for include two main ones); errors and
# warnings fail.
desktop-file-validate "$entry" >"$E2E_TMP/validate.log" 2>&1
check "desktop-file-validate accepts the menu entry" \
  test $? -eq 0 -a "$(grep -c -e 'error:' -e 'warning:' "$E2E_TMP/validate.log")" -eq 0
cat "$E2E_TMP/validate.log"
check "the manual page formats without warnings" \
  bash -c 'out=$(MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null); [ -z "$out" ] || { echo "$out"; false; }' _ \
  "$root/share/man/man1/zemlo.1"
check "the icon is well-formed SVG" python3 -c \
  'import sys, xml.etree.ElementTree as E; r = E.parse(sys.argv[1]).getroot(); sys.exit(not r.tag.endswith("svg"))' \
  "$root/share/icons/hicolor/scalable/apps/zemlo.svg"

# ---- the installed --check on the installed examples ------------------------------------
"$root/bin/zemlo" --check "$root"/share/zemlo/examples/*.dat >"$E2E_TMP/check.out" 2>"$E2E_TMP/check.err"
status=$?
lines=$(wc -l <"$E2E_TMP/check.out")
notvalid=$(grep -vc ': [QT][0-9]* · válido · ' "$E2E_TMP/check.out")
want=0
[ "$notvalid" -gt 0 ] && want=2
check "--check: one line per example" test "$lines" -eq "$examples"
check "--check: status $want ($notvalid not valid)" test "$status" -eq "$want" -a ! -s "$E2E_TMP/check.err"
check "--check: q4.dat is valid" grep -q '/q4.dat: Q4 · válido · ' "$E2E_TMP/check.out"

# ---- the menu entry's command, from another folder, in a real X window ------------------
exec_line="$(sed -n 's/^Exec=//p' "$entry")"
read -r -a words <<<"$exec_line"
command=()
for w in "${words[@]}"; do
  case "$w" in
    /*) command+=("$dest$w") ;;   # the installed paths, under the scratch DESTDIR
    *) command+=("$w") ;;
  esac
done
check "the entry names the installed program" test "${command[0]}" = "$root/bin/zemlo"
check "the entry passes the installed layout" test "${command[*]: -1}" = "$root/share/zemlo/zemlo.led"

e2e_start_x || exit 1
e2e_program_env
elsewhere="$E2E_TMP/elsewhere"
mkdir -p "$elsewhere"
(cd "$elsewhere" && exec "${command[@]}") >"$E2E_TMP/program.log" 2>&1 &
pid=$!
echo "$pid" >>"$E2E_TMP/pids"
wid=""
for _ in $(seq 1 150); do
  wid="$(xdotool search --onlyvisible --name '^zemlo$' 2>/dev/null | head -n1)"
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
check "the main window titled zemlo appears" test -n "$wid"
if [ -n "$wid" ]; then
  wmctrl -i -c "$wid"
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
fi
if kill -0 "$pid" 2>/dev/null; then
  check "the program ends when its window is closed" false
else
  wait "$pid"
  check "the program ends with status 0 when its window is closed" test $? -eq 0
fi
check "no layout error" bash -c '! grep -q "Erro no arquivo" "$1"' _ "$E2E_TMP/program.log"

if [ "$failures" -ne 0 ]; then
  echo "$failures install check(s) failed"
  cat "$E2E_TMP/program.log"
  exit 1
fi
echo "All install checks passed."
