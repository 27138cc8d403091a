# Shared by the end-to-end tests: a private X server, the viewer under test and screenshots.
# Every wait is bounded; everything started here is stopped on exit.

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SCREEN_PY="$E2E_DIR/screen.py"
SCREEN_W=1024
SCREEN_H=768
XVFB_PID=
VIEWER_PID=
# Further viewers a test starts (see launch_viewer); stopped on exit like the first.
MORE_PIDS=()
WORK=$(mktemp -d)
# The viewer reads and writes its settings under a home of its own, never the real one.
VIEWER_HOME=$WORK/home
mkdir -p "$VIEWER_HOME"
# More "NAME=value" words for the viewer's environment (set by a test before start_viewer).
VIEWER_ENV=()
# A command that runs the viewer as another user (see run_viewers_as_a_normal_user).
VIEWER_AS=()

fail() {
  echo "FAIL: $*" >&2
  [ -s "$WORK/viewer.log" ] && sed 's/^/  viewer: /' "$WORK/viewer.log" >&2
  exit 1
}

cleanup() {
  local pid
  for pid in "$VIEWER_PID" "${MORE_PIDS[@]}"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    fi
  done
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP PIPE

# Should this script be killed outright (a test time-out), the X server goes too, and the
# viewer with it when its display connection breaks.
start_watchdog() {
  local script=$$ server=$XVFB_PID
  (
    while kill -0 "$script" 2>/dev/null; do sleep 1; done
    kill "$server" 2>/dev/null
  ) >/dev/null 2>&1 &
}

# Starts a private Xvfb of SCREEN_W x SCREEN_H and exports DISPLAY; any arguments are passed
# on to the server. The server takes a free display number itself and reports it once it is
# ready, so that tests running side by side never share a server. It never resets: a server
# that resets when its last client leaves refuses a viewer that connects at that moment.
start_xvfb() {
  local i n=
  Xvfb -displayfd 9 -noreset -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp "$@" \
    9>"$WORK/xvfb.display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for i in $(seq 200); do
    n=$(head -n 1 "$WORK/xvfb.display" 2>/dev/null)
    if [ -n "$n" ] && xdpyinfo -display ":$n" >/dev/null 2>&1; then
      export DISPLAY=":$n"
      start_watchdog
      return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
}

# The viewers of one test share a private runtime folder of their own, so that a single-instance
# hand-off never reaches a viewer of another test or of the user.
VIEWER_RUNTIME=$WORK/run
mkdir -m 700 "$VIEWER_RUNTIME"

# The command that starts the viewer with $VIEWER_HOME as its home, $VIEWER_RUNTIME as its
# runtime folder no other settings folder in its environment and no Qt platform chosen for it; arguments follow it.
viewer_command() {
  VIEWER_COMMAND=("${VIEWER_AS[@]}" env -u XDG_CONFIG_HOME -u LOCALAPPDATA -u APPDATA -u QT_QPA_PLATFORM
    XDG_RUNTIME_DIR="$VIEWER_RUNTIME" HOME="$VIEWER_HOME" "${VIEWER_ENV[@]}" "$VEXLOR")
}

# Permissions mean nothing to root: when the test runs as root, the viewers it starts from now
# on run as the user nobody (65534), from a copy of the binary that user can reach, with their
# home and runtime folder given to that user. The X server takes any local client.
# Files the viewer is to own are handed over with give_to_viewer.
run_viewers_as_a_normal_user() {
  [ "$(id -u)" = 0 ] || return 0
  VIEWER_AS=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 711 "$WORK"
  mkdir -p "$WORK/bin"
  cp "$VEXLOR" "$WORK/bin/vexlor"
  chmod 755 "$WORK/bin" "$WORK/bin/vexlor"
  VEXLOR=$WORK/bin/vexlor
  chown -R 65534:65534 "$VIEWER_HOME" "$VIEWER_RUNTIME"
}

# Makes the files and folders given (links themselves, not their targets) the viewer's user's.
give_to_viewer() {
  [ ${#VIEWER_AS[@]} -eq 0 ] || chown -R --no-dereference 65534:65534 "$@"
}

# Runs a command as the user the viewers run as.
run_as_viewer() {
  "${VIEWER_AS[@]}" "$@"
}

# Runs the viewer in the foreground in the folder $1 with the remaining arguments.
run_viewer_in() {
  local folder=$1
  shift
  viewer_command
  cd "$folder" && exec "${VIEWER_COMMAND[@]}" "$@"
}

# Starts the viewer in the background with the given arguments (in $WORK).
start_viewer() {
  (run_viewer_in "$WORK" "$@") >"$WORK/viewer.log" 2>&1 &
  VIEWER_PID=$!
}

# Starts one more viewer in the background in the folder $1 with the remaining arguments; its
# process id goes to LAUNCHED_PID and its output to $WORK/launch-<n>.log (n counts from 1).
LAUNCHES=0
launch_viewer() {
  LAUNCHES=$((LAUNCHES + 1))
  (run_viewer_in "$@") >"$WORK/launch-$LAUNCHES.log" 2>&1 &
  LAUNCHED_PID=$!
  MORE_PIDS+=("$LAUNCHED_PID")
}

# Waits up to $2 seconds (default 15) for a visible window whose name matches the regular
# expression $1; prints its id.
wait_for_window() {
  local pattern=$1 limit=${2:-15} id i
  for i in $(seq $((limit * 10))); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Waits up to $2 seconds (default 5) until no visible window's name matches $1.
wait_for_window_gone() {
  local pattern=$1 limit=${2:-5} i
  for i in $(seq $((limit * 10))); do
    xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# Presses the keys $2 (xdotool's names, "ctrl+e") in the window $1, other modifiers released.
press_key() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key --clearmodifiers "$2"
}

# Presses the key $1 in the test's own window, $WINDOW.
press() {
  press_key "$WINDOW" "$1"
}

# Waits up to 20 seconds for the window $1 to have the title $2; fails with $3.
expect_window_title() {
  local i title=
  for i in $(seq 200); do
    title=$(xdotool getwindowname "$1" 2>/dev/null)
    [ "$title" = "$2" ] && return 0
    sleep 0.1
  done
  fail "$3: the title is \"$title\", expected \"$2\""
}

# Prints the titles the window $1 showed before its current one, newest first: presses
# Alt+Left (Back) until the title stays for 3 seconds, at most $2 times.
window_history() {
  local window=$1 steps=$2 before after i
  xdotool windowfocus --sync "$window" 2>/dev/null
  before=$(xdotool getwindowname "$window")
  for _ in $(seq "$steps"); do
    xdotool key --clearmodifiers alt+Left
    after=$before
    for i in $(seq 30); do
      after=$(xdotool getwindowname "$window")
      [ "$after" != "$before" ] && break
      sleep 0.1
    done
    [ "$after" = "$before" ] && break
    echo "$after"
    before=$after
  done
}

# Waits up to $1 seconds for the viewer to end; its exit code goes to VIEWER_RC.
wait_for_exit() {
  local limit=$1 i
  for i in $(seq $((limit * 10))); do
    if ! kill -0 "$VIEWER_PID" 2>/dev/null; then
      wait "$VIEWER_PID"
      VIEWER_RC=$?
      VIEWER_PID=
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Asks the window $1 to close and expects the viewer to end with exit code 0.
close_and_expect_clean_exit() {
  python3 "$SCREEN_PY" close "$1" || fail "could not send the close request"
  wait_for_exit 10 || fail "the viewer did not end after its window was closed"
  [ "$VIEWER_RC" = 0 ] || fail "exit code $VIEWER_RC after closing the window"
}

shoot() {
  xwd -root -silent >"$WORK/$1" || fail "no screenshot"
}

# Window geometry of $1 into WIN_X, WIN_Y, WIN_W, WIN_H.
window_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/WIN_\1=/p')"
  WIN_W=$WIN_WIDTH
  WIN_H=$WIN_HEIGHT
}

# Polls screenshots for up to $2 seconds until a colour appears ("R G B"); the last
# screenshot stays in $WORK/$1.
shoot_until_colour() {
  local name=$1 limit=$2 colour=$3 i
  for i in $(seq $((limit * 4))); do
    shoot "$name"
    set -- $(python3 "$SCREEN_PY" box "$WORK/$name" $colour 3)
    [ "$5" -gt 0 ] && return 0
    sleep 0.25
  done
  return 1
}

# Waits up to 5 seconds for the window $1 to report the geometry "x y w h" ($2).
wait_for_geometry() {
  local i
  for i in $(seq 50); do
    window_geometry "$1"
    [ "$WIN_X $WIN_Y $WIN_W $WIN_H" = "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

# Waits for the title of the window $WINDOW to be $1 (exact); fails with $2.
expect_title() {
  expect_window_title "$WINDOW" "$1" "$2"
}
