#!/bin/bash
# WebP, AVIF, HEIF and JPEG XL files made by their own encoders: an animation's frames follow each
# other in the window and in fullscreen, a half-transparent still blends over the background, and
# a file cut short gives the warning box while the viewer stays up.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb
VIEWER_ENV=(QT_QPA_PLATFORM=xcb)

RED="220 20 20"
BLUE="20 20 220"
# The window's background 0x408080 (red in the low byte): red 0x80, green 0x80, blue 0x40.
mkdir -p "$VIEWER_HOME/.config/Vexlor"
printf '\xef\xbb\xbf\r\n[Window]\r\nCustomColor = 4227200\r\n' >"$VIEWER_HOME/.config/Vexlor/vexlor.ini"
# (200, 30, 40) at alpha 128 over (128, 128, 64).
BLEND="164 79 52"

cd "$WORK" || fail "no work folder"
# Two frames of half a second each, losslessly in every format.
python3 "$E2E_DIR/make_gif.py" anim.gif 120 80 50 $RED $BLUE || fail "no GIF made"
python3 "$SCREEN_PY" png red.png 120 80 $RED || fail "no PNG made"
python3 "$SCREEN_PY" png blue.png 120 80 $BLUE || fail "no PNG made"
gif2webp -quiet anim.gif -o anim.webp || fail "gif2webp failed"
cjxl anim.gif anim.jxl -d 0 -e 3 >/dev/null 2>&1 || fail "cjxl failed"
avifenc -s 10 -l --timescale 2 red.png blue.png anim.avif >/dev/null 2>&1 || fail "avifenc failed"

python3 "$SCREEN_PY" png half.png 160 100 200 30 40 128 || fail "no PNG made"
cwebp -quiet -lossless -exact half.png -o half.webp || fail "cwebp failed"
avifenc -s 10 -l half.png half.avif >/dev/null 2>&1 || fail "avifenc failed"
heif-enc -L -p chroma=444 half.png -o half.heic >/dev/null 2>&1 || fail "heif-enc failed"
cjxl half.png half.jxl -d 0 -e 3 >/dev/null 2>&1 || fail "cjxl failed"

press() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key --clearmodifiers "$2"
}

# --- Animations: both frames in turn in the window, then in fullscreen.
for format in webp avif jxl; do
  start_viewer "anim.$format"
  WIN=$(wait_for_window "^anim\\.$format - Vexlor\$") || fail "$format: no window"
  shoot_until_colour "$format-1.xwd" 5 "$RED" || fail "$format: the first frame is not shown"
  shoot_until_colour "$format-2.xwd" 5 "$BLUE" || fail "$format: the second frame did not follow"
  shoot_until_colour "$format-3.xwd" 5 "$RED" || fail "$format: the animation did not loop"
  press "$WIN" F11
  shoot_until_colour "$format-f1.xwd" 5 "$BLUE" || fail "$format: no second frame in fullscreen"
  shoot_until_colour "$format-f2.xwd" 5 "$RED" || fail "$format: no first frame in fullscreen"
  shoot_until_colour "$format-f3.xwd" 5 "$BLUE" || fail "$format: fullscreen did not go on playing"
  # Escape goes to the fullscreen window, which covers the pointer.
  xdotool mousemove 512 384
  press "$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')" Escape
  close_and_expect_clean_exit "$WIN"
done

# --- Alpha: the background shows through half-transparent pixels.
for format in webp avif heic jxl; do
  start_viewer "half.$format"
  WIN=$(wait_for_window "^half\\.$format - Vexlor\$") || fail "$format: no window"
  shoot_until_colour "half-$format.xwd" 5 "$BLEND" || fail "$format: the image is not blended over the background"
  close_and_expect_clean_exit "$WIN"
done

# --- A file cut short: the warning box, and the viewer goes on until it is dismissed.
for format in webp avif heic jxl; do
  head -c "$(($(stat -c %s "half.$format") / 2))" "half.$format" >"cut.$format"
  start_viewer "cut.$format"
  box=$(wait_for_window '^Vexlor$') || fail "$format: no warning box for a file cut short"
  kill -0 "$VIEWER_PID" 2>/dev/null || fail "$format: the viewer ended with the box up"
  press "$box" Return
  wait_for_exit 10 || fail "$format: the viewer did not end after the warning"
  [ "$VIEWER_RC" = 0 ] || fail "$format: exit code $VIEWER_RC after a file cut short"
done
echo "PASS"
