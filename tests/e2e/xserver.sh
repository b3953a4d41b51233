# Sourced by the end-to-end scripts: a private X server (Xvfb) with a window manager (openbox),
# and the clean-up of everything the scripts start. Expects E2E_TMP to name a scratch folder.
# Processes to stop at exit are listed one pid a line in $E2E_TMP/pids (the Python drivers append
# the programs they start there, so that a killed run leaves nothing behind).

# The drivers are run from the source tree: leave no bytecode caches there.
export PYTHONDONTWRITEBYTECODE=1

# Ends the run with a failure when one of the named commands is missing.
e2e_require() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "FAIL: $tool is missing (bash scripts/deps.sh test installs it)"
      exit 1
    fi
  done
}

e2e_kill_listed() {
  local pid
  [ -f "$E2E_TMP/pids" ] || return 0
  # Last started first: the programs before the window manager before the X server.
  for pid in $(tac "$E2E_TMP/pids"); do
    kill "$pid" 2>/dev/null || true
  done
  sleep 0.3
  for pid in $(tac "$E2E_TMP/pids"); do
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -f "$E2E_TMP/pids"
}

# Starts Xvfb on a free display number (the server picks it and writes it back) and openbox on
# it; exports DISPLAY. Returns non-zero when either does not come up within a few seconds.
e2e_start_x() {
  local i
  : > "$E2E_TMP/display"
  Xvfb -displayfd 7 -screen 0 1024x768x24 -nolisten tcp -noreset \
       7>"$E2E_TMP/display" >"$E2E_TMP/xvfb.log" 2>&1 &
  echo $! >> "$E2E_TMP/pids"
  for i in $(seq 1 100); do
    if [ -s "$E2E_TMP/display" ]; then break; fi
    sleep 0.1
  done
  if [ ! -s "$E2E_TMP/display" ]; then
    echo "FAIL: Xvfb did not start"; cat "$E2E_TMP/xvfb.log"; return 1
  fi
  export DISPLAY=":$(head -n1 "$E2E_TMP/display" | tr -d '[:space:]')"
  openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
  echo $! >> "$E2E_TMP/pids"
  # openbox announces itself on the root window (_NET_SUPPORTING_WM_CHECK) once it manages.
  for i in $(seq 1 100); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
      echo "X server on $DISPLAY with openbox"
      return 0
    fi
    sleep 0.1
  done
  echo "FAIL: openbox did not start"; cat "$E2E_TMP/openbox.log"; return 1
}

# Environment for the program under test: a real X window, no offscreen platform.
e2e_program_env() {
  export QT_QPA_PLATFORM=xcb
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  # What the program keeps across runs (the file dialogs' folder) goes to a scratch folder,
  # never to the user's own configuration.
  export XDG_CONFIG_HOME="$E2E_TMP/config"
  # Window decorations and fonts stay the same from run to run.
  unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
}

# Installs python3 when a fresh machine lacks it (the drivers use its standard library only).
e2e_need_python() {
  command -v python3 >/dev/null 2>&1 && return 0
  echo "Installing python3"
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq --no-install-recommends python3 >/dev/null 2>&1 ||
    { apt-get update -qq && apt-get install -y -qq --no-install-recommends python3 >/dev/null; }
}
