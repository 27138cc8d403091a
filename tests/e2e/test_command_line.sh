#!/bin/bash
# The command line: a missing file gives one warning and exit code 0 without a window; of two
# files the first is shown; switches count in any case wherever they stand, while the bare word
# "child" is a file name; after "--" every argument is a file name; --help and --version print
# and end without a display.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

python3 "$SCREEN_PY" png "$WORK/a.png" 64 48 250 10 10
python3 "$SCREEN_PY" png "$WORK/b.png" 64 48 10 10 250
cp "$WORK/a.png" "$WORK/child"
cp "$WORK/a.png" "$WORK/-rf.png"
cp "$WORK/b.png" "$WORK/--paste"

# Starts the viewer, expects a window titled $1, checks that the image of colour $2 is drawn,
# and closes it.
expect_shown() {
  local title=$1 colour=$2
  shift 2
  start_viewer "$@"
  local id
  id=$(wait_for_window "^$title - Vexlor\$") || fail "vexlor $*: no window titled '$title - Vexlor'"
  shoot_until_colour shown.xwd 10 "$colour" || fail "vexlor $*: the image is not drawn"
  close_and_expect_clean_exit "$id"
}

# --- A missing file: the warning, no main window, exit code 0 once the warning is dismissed.
start_viewer missing.png
box=$(wait_for_window '^Vexlor$') || fail "no warning box titled Vexlor for a missing file"
if xdotool search --onlyvisible --name 'Vexlor 1\.8| - Vexlor' >/dev/null 2>&1; then
  fail "the main window was shown for a missing start file"
fi
kill -0 "$VIEWER_PID" 2>/dev/null || fail "the viewer ended before the warning was dismissed"
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key --clearmodifiers Return
wait_for_exit 10 || fail "the viewer did not end after the warning was dismissed"
[ "$VIEWER_RC" = 0 ] || fail "exit code $VIEWER_RC after a missing start file"
[ -z "$(xdotool search --onlyvisible --name 'Vexlor' 2>/dev/null)" ] || fail "a window stayed behind"

# --- Two files: the first is shown.
expect_shown a.png "250 10 10" a.png b.png
expect_shown b.png "10 10 250" b.png a.png

# --- Switches in any case and anywhere; they are not files.
expect_shown a.png "250 10 10" --PASTE a.png --child
expect_shown b.png "10 10 250" /Child -paste b.png
expect_shown a.png "250 10 10" -CHILD a.png /PASTE b.png

# --- A bare word is a file name, even one spelled like a switch.
expect_shown child "250 10 10" child

# --- After "--" nothing is a switch.
expect_shown -rf.png "250 10 10" -- -rf.png
expect_shown --paste "10 10 250" -- --paste

# --- --help and --version print to the standard output and end with 0, with no display at all.
mkdir "$WORK/print-home"
print_only() { env -u DISPLAY -u XDG_CONFIG_HOME HOME="$WORK/print-home" timeout 20 "$VEXLOR" "$@"; }
help=$(print_only --help) || fail "vexlor --help did not end with 0"
for word in "Usage: vexlor" --paste --child --version " -- "; do
  grep -qF -- "$word" <<<"$help" || fail "vexlor --help does not mention '$word'"
done
version=$(print_only --version) || fail "vexlor --version did not end with 0"
[ "$version" = "Vexlor 1.8" ] || fail "vexlor --version printed '$version'"
[ -z "$(ls -A "$WORK/print-home")" ] || fail "--help or --version wrote settings"
echo "PASS"
