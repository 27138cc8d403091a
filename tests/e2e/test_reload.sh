#!/bin/bash
# F5 shows the file as it is now on disk. With EnableModifiedCheck on, a file rewritten by
# another program shows within about a second, also when that program writes it slowly, and
# no message box appears.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

SETTINGS_DIR=$VIEWER_HOME/.config/Vexlor
mkdir -p "$SETTINGS_DIR"

# Writes the PNG $2 over the file $1 in place, in two halves a third of a second apart.
write_slowly() {
  python3 "$SCREEN_PY" write-slowly "$1" "$2"
}

expect_no_message_box() {
  if xdotool search --onlyvisible --name '^Vexlor$' >/dev/null 2>&1; then
    fail "a message box appeared: $1"
  fi
}

# --- Without the watch a change on disk stays unseen until F5.
python3 "$SCREEN_PY" png "$WORK/shown.png" 200 100 200 30 40
python3 "$SCREEN_PY" png "$WORK/green.png" 200 100 30 200 40
start_viewer shown.png
id=$(wait_for_window '^shown\.png - Vexlor$') || fail "no window titled shown.png - Vexlor"
shoot_until_colour before.xwd 10 "200 30 40" || fail "the first image was never drawn"
cp "$WORK/green.png" "$WORK/shown.png"
touch -d '+5 seconds' "$WORK/shown.png"
sleep 1.5
shoot unwatched.xwd
set -- $(python3 "$SCREEN_PY" box "$WORK/unwatched.xwd" 30 200 40 3)
[ "$5" = 0 ] || fail "the change was shown without F5 while the watch is off"
press_key "$id" F5
shoot_until_colour reloaded.xwd 5 "30 200 40" || fail "F5 did not show the changed file"
close_and_expect_clean_exit "$id"

# --- With the watch on, a slow rewrite by another program shows by itself.
printf '[Settings]\nEnableModifiedCheck = 1\n' >"$SETTINGS_DIR/vexlor.ini"
python3 "$SCREEN_PY" png "$WORK/watched.png" 200 100 30 40 200
python3 "$SCREEN_PY" png "$WORK/yellow.png" 200 100 220 200 30
start_viewer watched.png
id=$(wait_for_window '^watched\.png - Vexlor$') || fail "no window titled watched.png - Vexlor"
shoot_until_colour first.xwd 10 "30 40 200" || fail "the watched image was never drawn"
sleep 1.1
write_slowly "$WORK/watched.png" "$WORK/yellow.png"
shoot_until_colour rewritten.xwd 4 "220 200 30" || fail "the rewritten file was not shown"
expect_no_message_box "after the rewrite"
sleep 1.5
expect_no_message_box "a second after the rewrite"
close_and_expect_clean_exit "$id"
