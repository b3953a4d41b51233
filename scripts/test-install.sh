#!/usr/bin/env bash
# Installs the build (build/, or the folder named by ZEMLO_BUILD_DIR) into a scratch DESTDIR,
# with the prefix /usr given at install time only, and checks what was installed: every file
# in its place, a valid menu entry, the manual pages in English and Portuguese, the installed
# --check on the installed examples, and under a private X server the entry's command started
# with an element file of another folder (the window shows that element) and the program
# started alone in an empty folder (the window, not the layout error; Arquivo -> Exemplos
# opens a shipped example). Prints one line per check and ends non-zero when any fails. Needs
# no display.
set -uo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"
build="${ZEMLO_BUILD_DIR:-$repo/build}"

# shellcheck source=../tests/e2e/xserver.sh
. "$repo/tests/e2e/xserver.sh"
e2e_require cmake Xvfb openbox xdotool xprop xwininfo import wmctrl desktop-file-validate man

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
prefix=/usr
if ! DESTDIR="$dest" cmake --install "$build" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1; then
  echo "FAIL: cmake --install"; cat "$E2E_TMP/install.log"; exit 1
fi
root="$dest$prefix"
check "nothing installed names the configured prefix" \
  bash -c '! grep -rqF "$1" "$2/share"' _ \
  "$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")/" "$root"

# ---- the files --------------------------------------------------------------------------
for f in bin/zemlo share/zemlo/zemlo.led share/applications/zemlo.desktop \
         share/icons/hicolor/scalable/apps/zemlo.svg share/man/man1/zemlo.1 \
         share/man/pt_BR/man1/zemlo.1; do
  check "installed $f" test -s "$root/$f"
done
check "the program is executable" test -x "$root/bin/zemlo"
examples=$(find "$repo/examples" -name '*.dat' | wc -l)
check "the $examples examples are installed" \
  test "$(find "$root/share/zemlo/examples" -name '*.dat' | wc -l)" -eq "$examples"
check "the layout is the project's" cmp -s "$repo/res/zemlo.led" "$root/share/zemlo/zemlo.led"

entry="$root/share/applications/zemlo.desktop"
# Errors, warnings and hints (such as more than one main category) all fail.
desktop-file-validate "$entry" >"$E2E_TMP/validate.log" 2>&1
check "desktop-file-validate accepts the menu entry without a remark" \
  test $? -eq 0 -a ! -s "$E2E_TMP/validate.log"
cat "$E2E_TMP/validate.log"
for page in man1/zemlo.1:C.UTF-8 pt_BR/man1/zemlo.1:pt_BR.UTF-8; do
  check "the manual page ${page%%:*} formats without warnings" \
    bash -c 'out=$(LC_ALL=$2 MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null); [ -z "$out" ] || { echo "$out"; false; }' _ \
    "$root/share/man/${page%%:*}" "${page##*:}"
done
check "the Portuguese manual page is in Portuguese" \
  bash -c 'LC_ALL=pt_BR.UTF-8 MANWIDTH=80 man -l "$1" 2>/dev/null | grep -q "^SINOPSE"' _ \
  "$root/share/man/pt_BR/man1/zemlo.1"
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

# ---- the menu entry's command, and the program alone, in a real X window ----------------
exec_line="$(sed -n 's/^Exec=//p' "$entry")"
read -r -a words <<<"$exec_line"
check "the entry runs zemlo by name with the file it is given" test "${words[*]}" = "zemlo %f"
check "the entry's TryExec is zemlo" grep -qx 'TryExec=zemlo' "$entry"
# The entry's program is found on the PATH, as the desktop finds it; %f is an element file
# of another folder than the one the program starts in.
elsewhere="$E2E_TMP/elsewhere"
empty="$E2E_TMP/empty"
mkdir -p "$elsewhere" "$empty"
cp "$repo/tests/e2e/trapezoid.dat" "$elsewhere/"
program="$(PATH="$root/bin:$PATH" command -v "${words[0]}")"
check "the entry's program is the installed one" test "$program" = "$root/bin/zemlo"
command=("$program")
for w in "${words[@]:1}"; do
  case "$w" in
    %f) command+=("$elsewhere/trapezoid.dat") ;;
    *) command+=("$w") ;;
  esac
done

e2e_need_python || { echo "FAIL: python3 is missing and could not be installed"; exit 1; }
e2e_start_x || exit 1
e2e_program_env
timeout -k 10 180 python3 "$repo/tests/e2e/run_install.py" "$E2E_TMP" "$empty" \
  "$elsewhere/trapezoid.dat" "${command[@]}" &
echo $! >> "$E2E_TMP/pids"
wait $!
check "the installed program in a window" test $? -eq 0
check "the empty folder stays empty" test -z "$(ls -A "$empty")"

if [ "$failures" -ne 0 ]; then
  echo "$failures install check(s) failed"
  exit 1
fi
echo "All install checks passed."
