#!/bin/bash
# Keyboard shortcuts and the right-click menu of the real viewer: Ctrl+W quits and leaves the
# complete "Shortcuts" group, in definition order, as the last group of the settings file; a
# line the user changed in that group changes what a key does at the next start; a right click
# shows the popup menu, and its entries fire their commands.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

SETTINGS=$VIEWER_HOME/.config/Vexlor/vexlor.ini
python3 "$SCREEN_PY" png "$WORK/red.png" 300 200 220 20 20

# Starts the viewer on red.png and gives its window the keyboard; the id goes to WINDOW.
start_on_red() {
  start_viewer red.png
  WINDOW=$(wait_for_window '^red\.png - Vexlor$') || fail "no window titled red.png - Vexlor"
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null
}

expect_exit_after() {
  wait_for_exit 10 || fail "the viewer did not end after $1"
  [ "$VIEWER_RC" = 0 ] || fail "exit code $VIEWER_RC after $1"
}

shortcuts_group() {
  sed -n '/^\[Shortcuts\]\r$/,$p' "$SETTINGS" | tail -n +2
}

# --- Ctrl+W quits; the file ends with every item's shortcut.
start_on_red
xdotool key --clearmodifiers ctrl+w
expect_exit_after "Ctrl+W"
[ -f "$SETTINGS" ] || fail "no settings file at $SETTINGS"
sed 's/$/\r/' "$E2E_DIR/default_shortcuts.txt" >"$WORK/expected_group"
shortcuts_group >"$WORK/group"
cmp -s "$WORK/expected_group" "$WORK/group" ||
  fail "the Shortcuts group differs: $(diff "$WORK/expected_group" "$WORK/group" | head -10)"

# --- The user gives Close the key Ctrl+Q: Ctrl+W does nothing now, Ctrl+Q quits.
sed -i 's/^Close = Ctrl+W\r$/Close = Ctrl+Q\r/' "$SETTINGS"
grep -q '^Close = Ctrl+Q' "$SETTINGS" || fail "could not edit the settings file"
start_on_red
xdotool key --clearmodifiers ctrl+w
sleep 1
kill -0 "$VIEWER_PID" 2>/dev/null || fail "Ctrl+W still closed the viewer after the override"
xdotool key --clearmodifiers ctrl+q
expect_exit_after "Ctrl+Q"
grep -q $'^Close = Ctrl+Q\r$' "$SETTINGS" || fail "the override was not written back"
grep -q $'^Close2 = Ctrl+F4\r$' "$SETTINGS" || fail "Close2 lost its key"

# --- A right click shows the popup menu over the image; its last entry, Close, quits.
start_on_red
window_geometry "$WINDOW"
cx=$((WIN_X + WIN_W / 2))
cy=$((WIN_Y + WIN_H / 2))
xdotool mousemove --sync "$cx" "$cy"
shoot before.xwd
[ "$(python3 "$SCREEN_PY" pixel "$WORK/before.xwd" $((cx + 60)) $((cy + 40)))" = "220 20 20" ] ||
  fail "the image is not under the pointer before the right click"
xdotool click 3
menu_shown=
for _ in $(seq 40); do
  shoot popup.xwd
  if [ "$(python3 "$SCREEN_PY" pixel "$WORK/popup.xwd" $((cx + 60)) $((cy + 40)))" != "220 20 20" ]; then
    menu_shown=1
    break
  fi
  sleep 0.25
done
[ -n "$menu_shown" ] || fail "no popup menu appeared at the pointer"
# Up from the top wraps to the last entry.
xdotool key Up Return
expect_exit_after "choosing Close in the popup menu"
echo "PASS"
