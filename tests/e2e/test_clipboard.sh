#!/bin/bash
# The clipboard with another X client: Ctrl+C puts the image at full resolution as image/png,
# Ctrl+Shift+C a data URI and Ctrl+X the path (both in quotes with CopyTextInQuotes = 1); an
# image or a data URI that xclip offers pastes with Ctrl+V, an image at start with --paste;
# a quoted path opens its file; plain words paste nothing and show no message.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

XCLIP_PID=
# An X selection lives as long as its owner: xclip serves it in the foreground until it is
# stopped or another client takes the clipboard.
serve_clipboard() {
  stop_clipboard
  xclip -quiet -selection clipboard "$@" >/dev/null 2>&1 &
  XCLIP_PID=$!
  local i
  for i in $(seq 50); do
    xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -q "${CLIP_TARGET:-STRING}" && return 0
    sleep 0.1
  done
  fail "xclip did not take the clipboard"
}
stop_clipboard() {
  if [ -n "$XCLIP_PID" ]; then
    kill "$XCLIP_PID" 2>/dev/null
    wait "$XCLIP_PID" 2>/dev/null
    XCLIP_PID=
  fi
}

# Reads the clipboard as type $1 into the file $2, waiting up to 5 seconds for it to hold
# something that passes the check $3 (a shell command run on the file).
read_clipboard() {
  local i
  for i in $(seq 50); do
    timeout 5 xclip -selection clipboard -o -t "$1" >"$2" 2>/dev/null && eval "$3" && return 0
    sleep 0.1
  done
  return 1
}

# A photo larger than the screen, so the window shows a shrunk copy.
python3 "$SCREEN_PY" quadrants "$WORK/big.ppm" 1280 1040
cjpeg -quality 95 -outfile "$WORK/big photo.jpg" "$WORK/big.ppm" || fail "cjpeg failed"
python3 "$SCREEN_PY" png "$WORK/green.png" 60 40 20 200 40
mkdir -p "$VIEWER_HOME/.config/Vexlor"
printf '[Settings]\nCopyTextInQuotes = 1\n' >"$VIEWER_HOME/.config/Vexlor/vexlor.ini"

start_viewer "big photo.jpg"
WINDOW=$(wait_for_window '^big photo\.jpg - Vexlor$') || fail "no window for the photo"

# --- Ctrl+C: the full-size image, 1280 x 1040, as image/png for any other program.
press ctrl+c
wait_for_window '^Copied image$' 5 >/dev/null || fail "Ctrl+C did not show Copied image"
read_clipboard image/png "$WORK/copied.png" '[ "$(head -c 4 "$WORK/copied.png" | tail -c 3)" = PNG ]' ||
  fail "the clipboard holds no image/png after Ctrl+C"
copied=$(python3 "$SCREEN_PY" corners "$WORK/copied.png") || fail "the copied PNG does not read"
size=$(sed -n 1p <<<"$copied")
[ "$size" = "1280 1040" ] || fail "the copied image is $size, not 1280 1040"
corners=$(sed -n 2p <<<"$copied")
read -r r g b <<<"$corners"
[ "$r" -gt 180 ] && [ "$g" -lt 80 ] && [ "$b" -lt 80 ] || fail "the copied image's top left is $corners, not red"

# --- Ctrl+X: the path, in quotes.
press ctrl+x
wait_for_window '^Copied path$' 5 >/dev/null || fail "Ctrl+X did not show Copied path"
read_clipboard UTF8_STRING "$WORK/path.txt" 'grep -q "big photo" "$WORK/path.txt"' || fail "Ctrl+X put no path"
[ "$(cat "$WORK/path.txt")" = "\"$WORK/big photo.jpg\"" ] || fail "Ctrl+X put \"$(cat "$WORK/path.txt")\""

# --- Ctrl+Shift+C: a data URI of the image as shown, in quotes.
press ctrl+shift+c
wait_for_window '^Copied DataURI \(base64 (png|jpeg)\)$' 10 >/dev/null || fail "Ctrl+Shift+C did not show Copied DataURI"
read_clipboard UTF8_STRING "$WORK/uri.txt" 'grep -q "^\"data:image/" "$WORK/uri.txt"' ||
  fail "Ctrl+Shift+C put no data URI: $(head -c 60 "$WORK/uri.txt")"
kind=$(python3 "$SCREEN_PY" data-uri-kind "$WORK/uri.txt") ||
  fail "the data URI does not hold what its type says"
echo "data URI of type $kind, $(wc -c <"$WORK/uri.txt") bytes"

# --- Ctrl+V: an image that xclip offers as image/png.
CLIP_TARGET=image/png serve_clipboard -t image/png -i "$WORK/green.png"
press ctrl+v
wait_for_window '^Pasted Image - Vexlor$' 10 >/dev/null || fail "Ctrl+V did not show the pasted image"
shoot_until_colour pasted.xwd 5 "20 200 40" || fail "the pasted image is not drawn"

# --- Ctrl+V: a data URI in capitals, with line breaks in its payload.
python3 "$SCREEN_PY" png "$WORK/blue.png" 50 30 30 40 210
python3 "$SCREEN_PY" data-uri-upper "$WORK/blue.png" >"$WORK/uri-in.txt"
serve_clipboard -i "$WORK/uri-in.txt"
press ctrl+v
shoot_until_colour pasted-uri.xwd 5 "30 40 210" || fail "the data URI on the clipboard was not pasted"

# --- Plain words paste nothing and show no message.
echo "just some words" >"$WORK/words.txt"
serve_clipboard -i "$WORK/words.txt"
press ctrl+v
sleep 1
xdotool search --onlyvisible --name '^Vexlor$' >/dev/null 2>&1 && fail "plain words showed a message"
[ "$(xdotool getwindowname "$WINDOW")" = "Pasted Image - Vexlor" ] || fail "plain words changed the window"

# --- Ctrl+V: the quoted path of an image opens that file.
printf '"%s"' "$WORK/green.png" >"$WORK/quoted-path.txt"
serve_clipboard -i "$WORK/quoted-path.txt"
press ctrl+v
wait_for_window '^green\.png - Vexlor$' 10 >/dev/null || fail "a quoted path on the clipboard did not open its file"
stop_clipboard
close_and_expect_clean_exit "$WINDOW"

# --- --paste at start shows the image the clipboard holds.
CLIP_TARGET=image/png serve_clipboard -t image/png -i "$WORK/green.png"
start_viewer --paste
WINDOW=$(wait_for_window '^Pasted Image - Vexlor$') || fail "--paste did not show the clipboard image"
shoot_until_colour start.xwd 5 "20 200 40" || fail "the image pasted at start is not drawn"
stop_clipboard
close_and_expect_clean_exit "$WINDOW"
echo "PASS"
