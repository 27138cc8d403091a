#!/bin/bash
# In a Wayland session the viewer runs as an X11 client (through XWayland), because it places
# its window on the displays itself. Here a headless Wayland compositor stands for the session
# and Xvfb for its XWayland: with WAYLAND_DISPLAY and XDG_SESSION_TYPE=wayland naming the
# compositor, the viewer's window is on the X server and shows the image. A platform the user
# chose with QT_QPA_PLATFORM is used as it is.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

RUNTIME=$WORK/runtime
mkdir -m 700 "$RUNTIME"
WESTON_PID=
stop_weston() {
  if [ -n "$WESTON_PID" ]; then
    kill "$WESTON_PID" 2>/dev/null
    wait "$WESTON_PID" 2>/dev/null
  fi
}
trap 'stop_weston; cleanup' EXIT

# A headless compositor on the socket wayland-vexlor-test, stopped with this script even when
# the script is killed outright.
XDG_RUNTIME_DIR=$RUNTIME weston --backend=headless-backend.so --socket=wayland-vexlor-test \
  --shell=kiosk-shell.so --no-config >"$WORK/weston.log" 2>&1 &
WESTON_PID=$!
(
  script=$$
  while kill -0 "$script" 2>/dev/null; do sleep 1; done
  kill "$WESTON_PID" 2>/dev/null
) >/dev/null 2>&1 &
for i in $(seq 100); do
  [ -S "$RUNTIME/wayland-vexlor-test" ] && break
  kill -0 "$WESTON_PID" 2>/dev/null || fail "weston did not start: $(cat "$WORK/weston.log")"
  sleep 0.1
done
[ -S "$RUNTIME/wayland-vexlor-test" ] || fail "weston made no socket: $(cat "$WORK/weston.log")"
WAYLAND=(XDG_RUNTIME_DIR="$RUNTIME" WAYLAND_DISPLAY=wayland-vexlor-test XDG_SESSION_TYPE=wayland)
python3 "$SCREEN_PY" png "$WORK/a.png" 90 70 30 90 200

# --- A Wayland session: the window is on the X server and the image is drawn.
VIEWER_ENV=("${WAYLAND[@]}")
start_viewer a.png
id=$(wait_for_window '^a\.png - Vexlor$' 20) || fail "no X11 window titled a.png - Vexlor in a Wayland session"
shoot_until_colour a.xwd 10 "30 90 200" || fail "the image is not drawn in a Wayland session"
read -r _ _ bw bh _ < <(python3 "$SCREEN_PY" box "$WORK/a.xwd" 30 90 200 2)
[ "$bw $bh" = "90 70" ] || fail "the image covers ${bw}x${bh}, expected 90x70"
close_and_expect_clean_exit "$id"

# --- The user's own choice of X11 works the same.
VIEWER_ENV=("${WAYLAND[@]}" QT_QPA_PLATFORM=xcb)
start_viewer a.png
id=$(wait_for_window '^a\.png - Vexlor$' 20) || fail "no window with QT_QPA_PLATFORM=xcb"
close_and_expect_clean_exit "$id"

# --- The user's own choice of Wayland is kept: the viewer runs as a client of the compositor,
# so no window appears on the X server.
VIEWER_ENV=("${WAYLAND[@]}" QT_QPA_PLATFORM=wayland)
start_viewer a.png
sleep 5
kill -0 "$VIEWER_PID" 2>/dev/null || fail "the viewer with QT_QPA_PLATFORM=wayland ended: $(cat "$WORK/viewer.log")"
[ -z "$(xdotool search --name 'Vexlor' 2>/dev/null)" ] || fail "QT_QPA_PLATFORM=wayland was overridden: a window appeared on the X server"
echo "PASS"
