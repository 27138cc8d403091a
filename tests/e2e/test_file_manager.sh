#!/bin/bash
# Show in Folder (Ctrl+E) and File Properties (Ctrl+P) ask the desktop's file manager over the
# session bus for ShowItems and ShowItemProperties with the file's URI. The bus is the test's
# own, with a recording file manager on it. With no file manager on the bus the folder goes to
# the desktop's default handler (xdg-open) and the viewer shows a properties dialog of its own.
set -u
VEXLOR=$(realpath "$1")
TOOLS=$(realpath "$2")
source "$(dirname "$0")/lib.sh"
start_xvfb

BUS_PID=
MANAGER_PID=
stop_bus() {
  [ -n "$MANAGER_PID" ] && kill "$MANAGER_PID" 2>/dev/null && wait "$MANAGER_PID" 2>/dev/null
  [ -n "$BUS_PID" ] && kill "$BUS_PID" 2>/dev/null && wait "$BUS_PID" 2>/dev/null
  MANAGER_PID=
  BUS_PID=
}
trap 'stop_bus; cleanup' EXIT

# A session bus that starts no services on demand; its address goes to BUS_ADDRESS.
start_bus() {
  local i
  dbus-daemon --config-file="$(dirname "$0")/../tools/private_session_bus.conf" --nofork \
    --print-address=1 >"$WORK/bus.address" 2>"$WORK/bus.log" &
  BUS_PID=$!
  for i in $(seq 100); do
    BUS_ADDRESS=$(head -n 1 "$WORK/bus.address" 2>/dev/null)
    [ -n "$BUS_ADDRESS" ] && return 0
    sleep 0.1
  done
  fail "dbus-daemon gave no address: $(cat "$WORK/bus.log")"
}

# The recording file manager on the bus, appending the calls it gets to $WORK/calls.txt.
start_file_manager() {
  local i
  DBUS_SESSION_BUS_ADDRESS=$BUS_ADDRESS timeout 120 "$TOOLS/recording_file_manager" \
    "$WORK/calls.txt" >"$WORK/manager.log" 2>&1 &
  MANAGER_PID=$!
  for i in $(seq 100); do
    grep -q '^ready$' "$WORK/manager.log" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the recording file manager did not take its name: $(cat "$WORK/manager.log")"
}

# Waits up to 10 seconds for the file $1 to hold $2 lines.
wait_for_lines() {
  local i
  for i in $(seq 100); do
    [ "$(cat "$1" 2>/dev/null | wc -l)" -ge "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

PICS=$WORK/pics
mkdir -p "$PICS"
python3 "$SCREEN_PY" png "$PICS/my holiday.png" 120 80 200 30 40
URI="file://$PICS/my%20holiday.png"

# --- A file manager on the bus gets both requests with the file's URI and a startup id.
start_bus
start_file_manager
VIEWER_ENV=("DBUS_SESSION_BUS_ADDRESS=$BUS_ADDRESS")
start_viewer "$PICS/my holiday.png"
WINDOW=$(wait_for_window '^my holiday\.png - Vexlor$') || fail "no window for my holiday.png"
press ctrl+e
press ctrl+p
wait_for_lines "$WORK/calls.txt" 2 || fail "the file manager was not asked twice: $(cat "$WORK/calls.txt" 2>&1)"
TAB=$'\t'
first=$(sed -n 1p "$WORK/calls.txt")
second=$(sed -n 2p "$WORK/calls.txt")
[[ "$first" == "ShowItems${TAB}${URI}${TAB}vexlor-"* ]] || fail "Ctrl+E asked \"$first\""
[[ "$second" == "ShowItemProperties${TAB}${URI}${TAB}vexlor-"* ]] || fail "Ctrl+P asked \"$second\""
sleep 0.5
xdotool search --onlyvisible --name 'Properties$' >/dev/null 2>&1 &&
  fail "the viewer showed its own properties although the file manager answered"
close_and_expect_clean_exit "$WINDOW"

# --- No file manager on the bus: xdg-open gets the folder, and the viewer's own dialog shows.
kill "$MANAGER_PID" 2>/dev/null
wait "$MANAGER_PID" 2>/dev/null
MANAGER_PID=
mkdir -p "$WORK/bin"
cat >"$WORK/bin/xdg-open" <<'SCRIPT'
#!/bin/sh
printf '%s\n' "$@" >>"$OPENED_FILE"
SCRIPT
chmod +x "$WORK/bin/xdg-open"
VIEWER_ENV=("DBUS_SESSION_BUS_ADDRESS=$BUS_ADDRESS" "PATH=$WORK/bin:$PATH" "OPENED_FILE=$WORK/opened.txt")
start_viewer "$PICS/my holiday.png"
WINDOW=$(wait_for_window '^my holiday\.png - Vexlor$') || fail "no window for my holiday.png"
press ctrl+e
wait_for_lines "$WORK/opened.txt" 1 || fail "Show in Folder opened nothing without a file manager"
[ "$(cat "$WORK/opened.txt")" = "file://$PICS/" ] || fail "xdg-open got \"$(cat "$WORK/opened.txt")\", not the folder"
press ctrl+p
DIALOG=$(wait_for_window '^my holiday\.png Properties$' 10) || fail "no properties dialog of the viewer's own"
sleep 0.5
press_key "$DIALOG" Escape
wait_for_window_gone 'Properties$' || fail "Escape did not close the properties dialog"
[ ! -e "$WORK/calls.txt" ] || [ "$(wc -l <"$WORK/calls.txt")" = 2 ] || fail "a stopped file manager was asked"
close_and_expect_clean_exit "$WINDOW"
echo "PASS"
