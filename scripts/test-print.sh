#!/usr/bin/env bash
# The print key of the built program (build/zemlo) against a real print queue: starts CUPS when
# it is not running, adds a temporary PDF queue (cups-pdf) as the default printer, prints from the
# program in a private X server and checks the PDF page. Before the queue exists (and when no
# other default printer is set) it also checks that printing without a printer does nothing.
# Prints "SKIPPED: print test: <reason>" and exits 0 when CUPS cannot be used on this machine.
# Everything it starts or changes is undone at exit.
set -uo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"
program="${ZEMLO_E2E_PROGRAM:-$repo/build/zemlo}"  # the override is for trying other builds
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
queue="zemlo_e2e_$$"

skip() { echo "SKIPPED: print test: $*"; exit 0; }

if [ ! -x "$program" ]; then
  echo "FAIL: $program is not built"
  exit 1
fi
for tool in cupsd lpadmin lpstat lpoptions; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -f "$ppd" ] || skip "the cups-pdf printer description $ppd is not installed"
# shellcheck source=../tests/e2e/xserver.sh
. "$repo/tests/e2e/xserver.sh"
e2e_require pdftoppm Xvfb openbox xdotool import xprop xwininfo

E2E_TMP="$(mktemp -d)"
export E2E_TMP

home="$(getent passwd "$(id -un)" | cut -d: -f6)"
home="${home:-$HOME}"
lpoptions_file="$home/.cups/lpoptions"
cupsd_pid=""
queue_added=0
cups_dir_made=0
pdf_dir_made=0

cleanup() {
  e2e_kill_listed
  if [ $queue_added -eq 1 ]; then
    lpadmin -x "$queue" 2>/dev/null
    # Give the user's default printer back as it was.
    if [ -f "$E2E_TMP/lpoptions.saved" ]; then
      cp "$E2E_TMP/lpoptions.saved" "$lpoptions_file"
    else
      rm -f "$lpoptions_file"
      [ $cups_dir_made -eq 1 ] && rmdir "$home/.cups" 2>/dev/null
    fi
  fi
  if [ -n "$cupsd_pid" ]; then
    kill "$cupsd_pid" 2>/dev/null
    wait "$cupsd_pid" 2>/dev/null
  fi
  if [ -n "${pdf_dir:-}" ] && [ -d "$pdf_dir" ]; then
    find "$pdf_dir" -maxdepth 1 -name 'zemlo*.pdf' -newer "$E2E_TMP/started" -delete 2>/dev/null
    [ $pdf_dir_made -eq 1 ] && rmdir "$pdf_dir" 2>/dev/null
  fi
  rm -rf "$E2E_TMP"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
touch "$E2E_TMP/started"

# One bounded run of the print driver (seconds, mode), in the background so that a signal to this
# script is handled at once; the clean-up stops it with everything else.
run_bounded() {
  timeout -k 5 "$1" python3 "$repo/tests/e2e/run_print.py" "$program" "$repo" "$E2E_TMP" "$2" \
    "$pdf_dir" &
  echo $! >> "$E2E_TMP/pids"
  wait $!
}

scheduler_up() { lpstat -r 2>/dev/null | grep -q "scheduler is running"; }

if ! scheduler_up; then
  cupsd -f >"$E2E_TMP/cupsd.log" 2>&1 &
  cupsd_pid=$!
  for _ in $(seq 1 50); do
    scheduler_up && break
    kill -0 "$cupsd_pid" 2>/dev/null || break
    sleep 0.2
  done
  if ! scheduler_up; then
    reason="cupsd could not be started: $(tail -n 3 "$E2E_TMP/cupsd.log" | tr '\n' ' ')"
    skip "$reason"
  fi
  echo "started cupsd (pid $cupsd_pid)"
fi

# Where cups-pdf puts a user's jobs: its "Out" setting, ${HOME}/PDF unless changed.
out="$(sed -n 's/^[[:space:]]*Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n1)"
out="${out:-\${HOME\}/PDF}"
pdf_dir="${out//\$\{HOME\}/$home}"
if [ ! -d "$pdf_dir" ]; then
  mkdir -p "$pdf_dir" && pdf_dir_made=1
fi

e2e_need_python || { echo "FAIL: python3 is missing and could not be installed"; exit 1; }
e2e_start_x || exit 1
e2e_program_env
status=0

if lpstat -d 2>/dev/null | grep -q "no system default destination"; then
  echo "== no default printer"
  run_bounded 120 none || status=1
else
  echo "SKIPPED: print test without a printer: a default printer is already set ($(lpstat -d 2>/dev/null))"
fi

[ -d "$home/.cups" ] || cups_dir_made=1
[ -f "$lpoptions_file" ] && cp "$lpoptions_file" "$E2E_TMP/lpoptions.saved"
if ! lpadmin -p "$queue" -E -v cups-pdf:/ -P "$ppd" 2>"$E2E_TMP/lpadmin.log"; then
  skip "the PDF queue could not be added: $(tr '\n' ' ' < "$E2E_TMP/lpadmin.log")"
fi
queue_added=1
lpoptions -d "$queue" >/dev/null || { echo "FAIL: could not make $queue the default printer"; exit 1; }

echo "== default printer $queue (PDF into $pdf_dir)"
run_bounded 180 pdf || status=1
exit $status
