#!/bin/bash
# `vexlor FILE` puts the file on screen: at 100 % and centred when it fits the window, fitted
# when it does not, with the background colour around it; closing the window ends the viewer
# with exit code 0.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

# Prints "x y w h count" of a colour in a screenshot.
colour_box() { python3 "$SCREEN_PY" box "$WORK/$1" $2 2; }
pixel() { python3 "$SCREEN_PY" pixel "$WORK/$1" "$2" "$3"; }

# --- A small PNG: 100 %, centred in the view above the status bar.
python3 "$SCREEN_PY" png "$WORK/small.png" 200 100 200 30 40
start_viewer small.png
id=$(wait_for_window '^small\.png - Vexlor$') || fail "no window titled small.png - Vexlor"
shoot_until_colour small.xwd 10 "200 30 40" || fail "the small image was never drawn"
window_geometry "$id"
read -r bx by bw bh count < <(colour_box small.xwd "200 30 40")
[ "$bw" = 200 ] && [ "$bh" = 100 ] && [ "$count" = 20000 ] ||
  fail "small image shown as ${bw}x${bh} ($count pixels), expected 200x100 at 100 %"
[ "$bx" = $((WIN_X + (WIN_W - 200) / 2)) ] ||
  fail "small image at x=$bx, not centred in the window at $WIN_X width $WIN_W"
# The view is the window less a status bar of some 15 to 40 pixels.
lo=$((WIN_Y + (WIN_H - 40 - 100) / 2))
hi=$((WIN_Y + (WIN_H - 15 - 100) / 2))
[ "$by" -ge "$lo" ] && [ "$by" -le "$hi" ] || fail "small image at y=$by, expected $lo..$hi"
background=$(pixel small.xwd $((WIN_X + 3)) $((WIN_Y + 3)))
[ "$background" != "200 30 40" ] || fail "no background around the image"
[ "$(pixel small.xwd $((bx - 4)) $((by + 50)))" = "$background" ] || fail "left of the image is not background"
[ "$(pixel small.xwd $((bx + 204)) $((by + 50)))" = "$background" ] || fail "right of the image is not background"
[ "$(pixel small.xwd $((bx + 100)) $((by - 4)))" = "$background" ] || fail "above the image is not background"
close_and_expect_clean_exit "$id"

# --- A large PNG: fitted to the view, keeping its aspect, centred, background at the sides.
python3 "$SCREEN_PY" png "$WORK/large.png" 1600 1200 30 160 220
start_viewer large.png
id=$(wait_for_window '^large\.png - Vexlor$') || fail "no window titled large.png - Vexlor"
shoot_until_colour large.xwd 10 "30 160 220" || fail "the large image was never drawn"
window_geometry "$id"
read -r bx by bw bh count < <(colour_box large.xwd "30 160 220")
[ "$by" = "$WIN_Y" ] || fail "fitted image starts at y=$by, expected the top of the window $WIN_Y"
[ "$bh" -ge $((WIN_H - 40)) ] && [ "$bh" -le $((WIN_H - 15)) ] ||
  fail "fitted image is $bh tall in a window of $WIN_H"
expected_w=$(( (1600 * bh + 600) / 1200 ))
[ $((bw - expected_w)) -ge -1 ] && [ $((bw - expected_w)) -le 1 ] ||
  fail "fitted image is ${bw}x${bh}, expected a width of about $expected_w"
[ "$count" = $((bw * bh)) ] || fail "fitted image is not one solid rectangle ($count of $((bw * bh)))"
centre_offset=$(( (bx - WIN_X) - (WIN_W - bw) / 2 ))
[ "$centre_offset" -ge -1 ] && [ "$centre_offset" -le 1 ] || fail "fitted image is not centred (x=$bx)"
[ "$(pixel large.xwd $((WIN_X + 2)) $((WIN_Y + 50)))" != "30 160 220" ] || fail "no background beside the fitted image"
close_and_expect_clean_exit "$id"

# --- A photograph (JPEG) at 100 %: the screen shows the decoded pixels.
python3 "$SCREEN_PY" photo "$WORK/photo.ppm" 320 240
cjpeg -quality 90 -outfile "$WORK/photo.jpg" "$WORK/photo.ppm" || fail "cjpeg failed"
djpeg -ppm -outfile "$WORK/reference.ppm" "$WORK/photo.jpg" || fail "djpeg failed"
start_viewer photo.jpg
id=$(wait_for_window '^photo\.jpg - Vexlor$') || fail "no window titled photo.jpg - Vexlor"
window_geometry "$id"
x=$((WIN_X + (WIN_W - 320) / 2))
lo=$((WIN_Y + (WIN_H - 40 - 240) / 2))
hi=$((WIN_Y + (WIN_H - 15 - 240) / 2))
best=999
for attempt in $(seq 20); do
  shoot photo.xwd
  read -r y best < <(python3 "$SCREEN_PY" match "$WORK/photo.xwd" "$WORK/reference.ppm" "$x" "$lo" "$hi")
  awk -v d="$best" 'BEGIN { exit !(d < 2.0) }' && break
  sleep 0.25
done
awk -v d="$best" 'BEGIN { exit !(d < 2.0) }' ||
  fail "the photo is not on screen at 100 % (best mean difference $best)"
close_and_expect_clean_exit "$id"
echo "PASS"
