#!/bin/bash
# Where the settings file lives: $XDG_CONFIG_HOME/Vexlor when that is set; beside the executable
# when a "portable.dat" (any letter case) lies there, read from and written to that folder; and
# a settings folder that cannot be written loses nothing and shows nothing.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

# Starts the viewer, waits for its empty window, and closes it; no other window may appear.
open_and_close() {
  start_viewer
  local id
  id=$(wait_for_window '^Vexlor 1\.8$') || fail "no window titled Vexlor 1.8"
  close_and_expect_clean_exit "$id"
}

# Fails unless no window of the viewer is left on screen.
expect_no_window_left() {
  [ -z "$(xdotool search --onlyvisible --name 'Vexlor' 2>/dev/null)" ] ||
    fail "a window (a message?) was left on screen: $1"
}

# A settings file with the window at 40 60, 300 x 200.
write_settings() {
  printf '[Window]\r\nWindowX = 40\r\nWindowY = 60\r\nWindowW = 300\r\nWindowH = 200\r\n' >"$1"
}

# --- XDG_CONFIG_HOME is used when set; HOME/.config is not touched then.
VIEWER_ENV=("XDG_CONFIG_HOME=$WORK/xdg")
open_and_close
[ -f "$WORK/xdg/Vexlor/vexlor.ini" ] || fail "no vexlor.ini under XDG_CONFIG_HOME"
[ ! -e "$VIEWER_HOME/.config" ] || fail "HOME/.config was written although XDG_CONFIG_HOME is set"
VIEWER_ENV=()

# --- portable.dat beside a copy of the executable: the file is read and written there.
mkdir -p "$WORK/portable"
cp "$VEXLOR" "$WORK/portable/vexlor"
: >"$WORK/portable/Portable.DAT"
write_settings "$WORK/portable/vexlor.ini"
SYSTEM_VEXLOR=$VEXLOR
VEXLOR=$WORK/portable/vexlor
start_viewer
id=$(wait_for_window '^Vexlor 1\.8$') || fail "the portable copy shows no window"
wait_for_geometry "$id" "40 60 300 200" ||
  fail "the portable copy did not read its settings (window at $WIN_X $WIN_Y ${WIN_W}x$WIN_H)"
close_and_expect_clean_exit "$id"
head -c 3 "$WORK/portable/vexlor.ini" | cmp -s - <(printf '\xef\xbb\xbf') ||
  fail "the portable vexlor.ini was not rewritten"
grep -q $'^WindowW = 300\r$' "$WORK/portable/vexlor.ini" || fail "the portable vexlor.ini lost the window size"
[ ! -e "$VIEWER_HOME/.config" ] || fail "the portable copy wrote to the per-user folder"
VEXLOR=$SYSTEM_VEXLOR

# --- A settings folder that cannot be made (its parent is a file): the viewer starts from the
# defaults, ends normally, shows nothing and leaves the file in the way alone.
printf 'not a folder' >"$VIEWER_HOME/.config"
open_and_close
expect_no_window_left "after an unwritable settings folder"
[ "$(cat "$VIEWER_HOME/.config")" = "not a folder" ] || fail "the file in the way was changed"
rm -f "$VIEWER_HOME/.config"

# --- A read-only settings folder with a settings file in it: the file stays as it was. Root
# ignores permissions, so as root the folder is made immutable instead, where the file system
# allows it.
SETTINGS_DIR=$VIEWER_HOME/.config/Vexlor
mkdir -p "$SETTINGS_DIR"
write_settings "$SETTINGS_DIR/vexlor.ini"
cp "$SETTINGS_DIR/vexlor.ini" "$WORK/before.ini"
locked=
if [ "$(id -u)" != 0 ]; then
  chmod a-w "$SETTINGS_DIR" && chmod a-w "$SETTINGS_DIR/vexlor.ini" && locked=chmod
elif chattr +i "$SETTINGS_DIR" 2>/dev/null; then
  locked=chattr
fi
if [ -n "$locked" ]; then
  unlock() {
    if [ "$locked" = chattr ]; then chattr -i "$SETTINGS_DIR"; else chmod -R u+w "$SETTINGS_DIR"; fi
  }
  # The folder must be unlocked before the scratch folder can be removed, whatever happens.
  trap 'unlock; cleanup' EXIT
  start_viewer
  id=$(wait_for_window '^Vexlor 1\.8$') || fail "no window with a read-only settings folder"
  wait_for_geometry "$id" "40 60 300 200" || fail "the read-only settings were not read"
  xdotool windowmove "$id" 90 90
  wait_for_geometry "$id" "90 90 300 200" || fail "the window did not move"
  close_and_expect_clean_exit "$id"
  expect_no_window_left "after a read-only settings folder"
  unlock
  trap cleanup EXIT
  cmp -s "$WORK/before.ini" "$SETTINGS_DIR/vexlor.ini" || fail "the read-only settings file was changed"
  [ "$(ls -A "$SETTINGS_DIR")" = vexlor.ini ] || fail "a file was left in the read-only folder: $(ls -A "$SETTINGS_DIR")"
else
  echo "SKIP: a read-only settings folder (running as root on a file system without chattr +i)"
fi
echo "PASS"
