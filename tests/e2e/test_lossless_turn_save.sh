#!/bin/bash
# A camera's photo turned upright and saved keeps what it carries: R then Ctrl+S on a JPEG whose
# EXIF block says "turned a quarter clockwise" writes its blocks turned losslessly, with its
# EXIF block (GPS, thumbnail), ICC profile, XMP and comment kept and its orientation upright,
# at about its own size. A photo whose size leaves partial blocks at an edge that a turn would
# move is encoded instead, as shown.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

ICC=/usr/share/color/icc/colord/AdobeRGB1998.icc
[ -r "$ICC" ] || fail "no $ICC (package colord-data)"

# Prints one tag as exiftool reads it, in numbers.
tag() {
  exiftool -s3 -n "-$1" "$2"
}

# Waits up to 10 seconds for the tag $1 of the file $2 to read $3; fails with $4.
expect_tag() {
  local got= i
  for i in $(seq 40); do
    got=$(tag "$1" "$2")
    [ "$got" = "$3" ] && return 0
    sleep 0.25
  done
  fail "$4: $1 of $2 reads \"$got\", expected \"$3\""
}

# A camera-like photo: 640 x 480 (a multiple of the 16 x 16 blocks of 4:2:0), quality 80, no
# JFIF segment, EXIF with orientation 6, camera, date, GPS and a thumbnail whose own IFD says 6
# too, an ICC profile, XMP and a comment.
python3 "$SCREEN_PY" photo "$WORK/photo.ppm" 640 480
python3 "$SCREEN_PY" photo "$WORK/thumb.ppm" 160 120
cjpeg -quality 80 -outfile "$WORK/photo.jpg" "$WORK/photo.ppm" || fail "cjpeg failed"
cjpeg -quality 70 -outfile "$WORK/thumb.jpg" "$WORK/thumb.ppm" || fail "cjpeg failed"
exiftool -q -overwrite_original -n -JFIF:all= -IFD0:Orientation=6 -Make=Vexlor -Model="Test Camera" \
  -DateTimeOriginal="2024:05:01 10:20:30" -GPSLatitude=51.5 -GPSLatitudeRef=N -GPSLongitude=0.12 \
  -GPSLongitudeRef=W "-ThumbnailImage<=$WORK/thumb.jpg" -IFD1:Orientation=6 "-ICC_Profile<=$ICC" \
  -XMP-dc:Subject=walk -Comment="taken on a walk" "$WORK/photo.jpg" || fail "exiftool could not write the fixture"
cp "$WORK/photo.jpg" "$WORK/original.jpg"
[ "$(tag IFD0:Orientation "$WORK/photo.jpg")" = 6 ] || fail "the fixture has no orientation 6"
[ -n "$(tag ThumbnailLength "$WORK/photo.jpg")" ] || fail "the fixture has no thumbnail"

start_viewer photo.jpg
WINDOW=$(wait_for_window '^photo\.jpg - Vexlor$') || fail "no window titled photo.jpg - Vexlor"
sleep 0.5
# --- Opened turned a quarter (orientation 6); R turns it a half from the stored pixels.
press r
press ctrl+s
expect_tag IFD0:Orientation "$WORK/photo.jpg" 1 "Ctrl+S after R"
shoot saved.xwd

# --- Everything the file carried is still there, the thumbnail's own orientation included.
for name in Make Model DateTimeOriginal GPSLatitude GPSLongitude ThumbnailLength IFD1:Orientation \
  ICC_Profile:ProfileDescription XMP-dc:Subject Comment; do
  [ "$(tag "$name" "$WORK/photo.jpg")" = "$(tag "$name" "$WORK/original.jpg")" ] ||
    fail "$name reads \"$(tag "$name" "$WORK/photo.jpg")\" after the save, \"$(tag "$name" "$WORK/original.jpg")\" before"
done
[ "$(exiftool -b -ICC_Profile "$WORK/photo.jpg" | cmp - "$ICC" && echo same)" = same ] ||
  fail "the saved ICC profile is not the one embedded"

# --- Its pixels are those of a lossless half turn of the original.
jpegtran -rotate 180 -perfect -outfile "$WORK/expected.jpg" "$WORK/original.jpg" || fail "jpegtran failed"
djpeg -ppm -outfile "$WORK/expected.ppm" "$WORK/expected.jpg" || fail "djpeg failed on the expected file"
djpeg -ppm -outfile "$WORK/saved.ppm" "$WORK/photo.jpg" || fail "djpeg failed on the saved file"
cmp -s "$WORK/expected.ppm" "$WORK/saved.ppm" || fail "the saved pixels differ from a lossless half turn"

# --- At about the original's size: no generation of loss, no other quality.
before=$(stat -c %s "$WORK/original.jpg") after=$(stat -c %s "$WORK/photo.jpg")
[ $((100 * (after > before ? after - before : before - after))) -le "$before" ] ||
  fail "the saved file has $after bytes, the original $before: more than 1 % apart"
echo "lossless turn: $before bytes before, $after after"
close_and_expect_clean_exit "$WINDOW"

# --- 632 x 472 leaves partial blocks at the right and bottom edges, which a quarter turn
# would move to the left: the photo is encoded as shown instead, 472 x 632.
python3 "$SCREEN_PY" photo "$WORK/edges.ppm" 632 472
cjpeg -quality 80 -outfile "$WORK/edges.jpg" "$WORK/edges.ppm" || fail "cjpeg failed"
start_viewer edges.jpg
WINDOW=$(wait_for_window '^edges\.jpg - Vexlor$') || fail "no window titled edges.jpg - Vexlor"
sleep 0.5
press r
press ctrl+s
expect_tag ImageSize "$WORK/edges.jpg" "472 632" "Ctrl+S after R of a photo with partial edge blocks"
close_and_expect_clean_exit "$WINDOW"
echo "PASS"
