#!/bin/bash
# Open With on the real window: Ctrl+1 starts the first action's program with the file's path
# as one argument, in the file's folder; a path with spaces, quotes and "$(touch x)" arrives as
# it is and nothing runs it. Browse... (Ctrl+Shift+O) runs a program chosen in its dialog and
# keeps it under the name given, as Ctrl+2 and in the settings file. Ctrl+1 with Shift held hides the window, starts the program when
# Shift is released and ends the viewer. A pasted image is handed over as temp.png, then
# temp-2.png, in the private temporary folder.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

RECORDER=$(realpath "$(dirname "$0")/record_argv.py")
CALLS=$WORK/calls.jsonl
XCLIP_PID=
stop_clipboard() {
  [ -n "$XCLIP_PID" ] && kill "$XCLIP_PID" 2>/dev/null && wait "$XCLIP_PID" 2>/dev/null
  XCLIP_PID=
}
trap 'stop_clipboard; cleanup' EXIT

# Waits up to 10 seconds for the program to have been started $1 times.
wait_for_calls() {
  local i
  for i in $(seq 100); do
    [ "$(cat "$CALLS" 2>/dev/null | wc -l)" -ge "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# Call $1 as the recorder saw it: "arg: ..." lines, then "cwd: ...".
call() {
  python3 "$RECORDER" print "$CALLS" "$1"
}

SETTINGS_DIR=$VIEWER_HOME/.config/Vexlor
mkdir -p "$SETTINGS_DIR"
printf '[Paths]\nPrograms = Recorder | %s\n' "$RECORDER" >"$SETTINGS_DIR/vexlor.ini"
FOLDER="$WORK/odd folder"
mkdir -p "$FOLDER"
NAME='it'"'"'s "quoted" $(touch x) `touch y`.png'
python3 "$SCREEN_PY" png "$FOLDER/$NAME" 120 80 200 30 40
mkdir -m 700 "$WORK/run"
VIEWER_ENV=("RECORD_ARGV_FILE=$CALLS" "XDG_RUNTIME_DIR=$WORK/run")

# --- Ctrl+1: the path as one argument, in the file's folder.
start_viewer "$FOLDER/$NAME"
WINDOW=$(wait_for_window ' - Vexlor$') || fail "no viewer window"
[ "$(xdotool getwindowname "$WINDOW")" = "$NAME - Vexlor" ] || fail "the title is $(xdotool getwindowname "$WINDOW")"
press ctrl+1
wait_for_calls 1 || fail "Ctrl+1 started no program"
[ "$(call 1)" = "arg: $FOLDER/$NAME"$'\n'"cwd: $FOLDER" ] || fail "the program was started as: $(call 1)"
sleep 0.5
for touched in "$FOLDER/x" "$FOLDER/y" "$WORK/x" "$WORK/y"; do
  [ ! -e "$touched" ] || fail "the path was run as a command: $touched exists"
done
kill -0 "$VIEWER_PID" 2>/dev/null || fail "the viewer ended after Ctrl+1 without Shift"

# --- Browse...: the program chosen runs; the name box offers its name, which becomes action 2.
mkdir -p "$WORK/tools"
cp "$RECORDER" "$WORK/tools/Retouch.py"
press ctrl+shift+o
DIALOG=$(wait_for_window '^Open With$' 10) || fail "Ctrl+Shift+O showed no Open With dialog"
sleep 0.5
press_key "$DIALOG" ctrl+a
xdotool type --delay 10 "$WORK/tools/Retouch.py"
xdotool key --clearmodifiers Return
wait_for_calls 2 || fail "the program chosen in Browse did not start"
[ "$(call 2)" = "$(call 1)" ] || fail "Browse started the program as: $(call 2)"
NAME_BOX=$(wait_for_window '^Name$' 10) || fail "no name box after Browse"
sleep 0.3
press_key "$NAME_BOX" Return
wait_for_window_gone '^Name$' || fail "the name box stayed"
press ctrl+2
wait_for_calls 3 || fail "Ctrl+2 did not start the new action"
[ "$(call 3)" = "$(call 1)" ] || fail "Ctrl+2 started the program as: $(call 3)"

# --- Shift held: the window goes at once, the program waits for Shift to be released, and
# the viewer ends.
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
xdotool keydown shift
xdotool key ctrl+1
wait_for_window_gone ' - Vexlor$' || fail "the window stayed while Shift was held"
sleep 0.5
[ "$(wc -l <"$CALLS")" = 3 ] || fail "the program started before Shift was released"
xdotool keyup shift
wait_for_calls 4 || fail "the program did not start when Shift was released"
[ "$(call 4)" = "$(call 1)" ] || fail "Shift+Ctrl+1 started the program as: $(call 4)"
wait_for_exit 10 || fail "the viewer did not end after handing the file over"
[ "$VIEWER_RC" = 0 ] || fail "exit code $VIEWER_RC after Shift+Ctrl+1"
tr -d '\r' <"$SETTINGS_DIR/vexlor.ini" |
  grep -qxF "Programs = Recorder | $RECORDER | Retouch | $WORK/tools/Retouch.py" ||
  fail "the settings file does not keep the new action: $(grep Programs "$SETTINGS_DIR/vexlor.ini")"

# --- A pasted image is written to temp.png, then temp-2.png, in the private folder.
python3 "$SCREEN_PY" png "$WORK/green.png" 60 40 20 200 40
xclip -quiet -selection clipboard -t image/png -i "$WORK/green.png" >/dev/null 2>&1 &
XCLIP_PID=$!
for i in $(seq 50); do
  xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -q image/png && break
  sleep 0.1
done
start_viewer
WINDOW=$(wait_for_window '^Vexlor 1\.8$') || fail "no empty viewer window"
press ctrl+v
wait_for_window '^Pasted Image - Vexlor$' 10 >/dev/null || fail "Ctrl+V did not show the pasted image"
press ctrl+1
wait_for_calls 5 || fail "Ctrl+1 on a pasted image started no program"
[ "$(call 5)" = "arg: $WORK/run/temp.png"$'\n'"cwd: $WORK/run" ] || fail "the pasted image was handed over as: $(call 5)"
[ "$(python3 "$SCREEN_PY" corners "$WORK/run/temp.png" | sed -n 1,2p | tr '\n' ' ')" = "60 40 20 200 40 " ] ||
  fail "temp.png does not hold the pasted image"
press ctrl+1
wait_for_calls 6 || fail "a second Ctrl+1 on the pasted image started no program"
[ "$(call 6)" = "arg: $WORK/run/temp-2.png"$'\n'"cwd: $WORK/run" ] || fail "the second hand-off was: $(call 6)"
close_and_expect_clean_exit "$WINDOW"
[ -f "$WORK/run/temp.png" ] || fail "the handed-over file was removed at exit"
echo "PASS"
