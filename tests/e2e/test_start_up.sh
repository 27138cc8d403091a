#!/bin/bash
# What the start-up overlaps or leaves for later must not show: the libraries of the formats
# other than JPEG and PNG (and of colour profiles and lossless turns) are loaded only once a file
# needs one, a key pressed as soon as the window is there acts as any
# later key does, and the start-up trace reports each path's steps in the order they happen.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb
VIEWER_ENV=(QT_QPA_PLATFORM=xcb)

RED="220 20 20"
BLUE="20 20 220"
cd "$WORK" || fail "no work folder"
mkdir -p pngs steps jpeg tiff gif || fail "no folders"
python3 "$SCREEN_PY" png pngs/a.png 120 80 $RED || fail "no PNG made"
python3 "$SCREEN_PY" png pngs/c.png 120 80 $BLUE || fail "no PNG made"
# Larger than the screen: decoded into its shrunk size while the toolkit starts.
python3 "$SCREEN_PY" png big.png 2000 1500 $BLUE || fail "no PNG made"
cp pngs/a.png steps/a.png || fail "no copy"
heif-enc -L -p chroma=444 pngs/c.png -o steps/b.heic >/dev/null 2>&1 || fail "heif-enc failed"
python3 "$SCREEN_PY" photo photo.ppm 800 600 || fail "no photo made"
cjpeg -quality 90 -outfile jpeg/photo.jpg photo.ppm || fail "cjpeg failed"
python3 "$SCREEN_PY" tiff photo.ppm tiff/photo.tif || fail "no TIFF made"
python3 "$E2E_DIR/make_gif.py" gif/blue.gif 120 80 50 $BLUE || fail "no GIF made"

# The libraries of those formats the viewer has mapped in, by name.
loaded_format_libraries() {
  grep -oE 'lib(heif|avif|jxl|tiff|gif|openjp2|webp|turbojpeg|lcms2)[a-z_]*\.so' "/proc/$VIEWER_PID/maps" |
    sort -u | tr '\n' ' '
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

# --- A JPEG start, alone in its folder, needs none of them either; a TIFF or GIF start maps its
# own library.
start_viewer jpeg/photo.jpg
WINDOW=$(wait_for_window '^photo\.jpg - Vexlor$') || fail "no window for photo.jpg"
sleep 1
libraries=$(loaded_format_libraries)
[ -z "$libraries" ] || fail "a JPEG alone loaded $libraries"
close_and_expect_clean_exit "$WINDOW"
for start in tiff/photo.tif:libtiff gif/blue.gif:libgif; do
  file=${start%%:*} library=${start##*:}
  start_viewer "$file"
  WINDOW=$(wait_for_window "^$(basename "$file" | sed 's/\./\\./') - Vexlor\$") || fail "no window for $file"
  case $(loaded_format_libraries) in
    *"$library"*) ;;
    *) fail "$file is shown without $library mapped in" ;;
  esac
  close_and_expect_clean_exit "$WINDOW"
done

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

# --- The trace: within each path (the start file's worker, the toolkit and the window, the font
# configuration) every step comes after the one it waits for, and the first paint after both
# the image and the window. The window's warm-up comes before the start file is taken or after
# it, whichever of the two is ready first.
VIEWER_ENV+=(VEXLOR_TRACE_START=1)
start_viewer big.png
WINDOW=$(wait_for_window '^big\.png - Vexlor$') || fail "no window for big.png"
shoot_until_colour big.xwd 5 "$BLUE" || fail "big.png is not shown"
close_and_expect_clean_exit "$WINDOW"
in_order() {  # labels...; each one's first time no earlier than the one before
  awk -v chain="$(printf '%s|' "$@")" '
    $1 == "vexlor-trace" { label = $0; sub(/^vexlor-trace [0-9.]+ /, "", label)
                           if (!(label in at)) at[label] = $2 }
    END { n = split(chain, steps, "|") - 1
          for (i = 1; i <= n; ++i) {
            if (!(steps[i] in at)) { print "missing: " steps[i]; exit 1 }
            if (i > 1 && at[steps[i]] + 0 < at[steps[i - 1]] + 0) {
              print steps[i] " before " steps[i - 1]; exit 1 } } }' "$WORK/viewer.log"
}
for chain in "static init|prefetch start|worker begins|load begins|file read|shrink done|worker done|take joined|window shown|paint begins|paint ends" \
  "static init|toolkit begins|toolkit made|main window begins|main window made|menus built|warm-up begins|warm-up ends|window shown" \
  "menus built|take waits|take joined|window shown" \
  "font configuration loaded|main window begins"; do
  problem=$(IFS='|' && in_order $chain) || fail "start-up trace out of order: $problem"
done
echo "start-up: ok"
