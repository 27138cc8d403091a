#!/bin/bash
# What the start-up leaves for later must not show: the libraries of today's formats are loaded
# only once a file needs one, and a key pressed as soon as the window is there acts as any
# later key does.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb
VIEWER_ENV=(QT_QPA_PLATFORM=xcb)

RED="220 20 20"
BLUE="20 20 220"
cd "$WORK" || fail "no work folder"
mkdir -p pngs steps || fail "no folders"
python3 "$SCREEN_PY" png pngs/a.png 120 80 $RED || fail "no PNG made"
python3 "$SCREEN_PY" png pngs/c.png 120 80 $BLUE || fail "no PNG made"
cp pngs/a.png steps/a.png || fail "no copy"
heif-enc -L -p chroma=444 pngs/c.png -o steps/b.heic >/dev/null 2>&1 || fail "heif-enc failed"

# The libraries of today's formats the viewer has mapped in, by name.
loaded_format_libraries() {
  grep -oE 'lib(heif|avif|jxl)[a-z_]*\.so' "/proc/$VIEWER_PID/maps" | sort -u | tr '\n' ' '
}

# --- A folder of PNGs: shown, stepped through and left idle without any of those libraries.
start_viewer pngs/a.png
WINDOW=$(wait_for_window '^a\.png - Vexlor$') || fail "no window for a.png"
shoot_until_colour pngs-a.xwd 5 "$RED" || fail "a.png is not shown"
press Right
expect_window_title "$WINDOW" "c.png - Vexlor" "Right did not step to c.png"
shoot_until_colour pngs-c.xwd 5 "$BLUE" || fail "c.png is not shown"
sleep 1
libraries=$(loaded_format_libraries)
[ -z "$libraries" ] || fail "PNGs alone loaded $libraries"
close_and_expect_clean_exit "$WINDOW"

# --- Right pressed the moment the window appears steps to the next file, a HEIF file, whose
# library is loaded then.
start_viewer steps/a.png
WINDOW=$(wait_for_window '^a\.png - Vexlor$') || fail "no window for steps/a.png"
press Right
expect_window_title "$WINDOW" "b.heic - Vexlor" "Right pressed as the window appeared did not step"
shoot_until_colour steps-b.xwd 5 "$BLUE" || fail "b.heic is not shown"
case $(loaded_format_libraries) in
  *libheif*) ;;
  *) fail "b.heic is shown without libheif mapped in" ;;
esac
close_and_expect_clean_exit "$WINDOW"
echo "start-up: ok"
