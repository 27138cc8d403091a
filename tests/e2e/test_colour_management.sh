#!/bin/bash
# Colours as the file means them: an Adobe RGB JPEG, a ProPhoto 16-bit PNG and a TIFF whose
# profile swaps red and green are shown within a few levels of Little CMS's own tools (jpgicc,
# tificc) converting them to sRGB with the same profiles; with ColourManagement
# = 0 they show their raw values; a display profile on the root window changes what is shown.
set -u
VEXLOR=$(realpath "$1")
SET_ROOT_PROFILE=$(realpath "$2")/set_root_icc_profile
source "$(dirname "$0")/lib.sh"
start_xvfb
SETTINGS_DIR=$VIEWER_HOME/.config/Vexlor
mkdir -p "$SETTINGS_DIR"
ICC=/usr/share/color/icc/colord
cd "$WORK" || fail "no work folder"

# --- Fixtures: one photo-like picture, tagged three ways, and the references.
python3 "$SCREEN_PY" photo photo.ppm 320 240
cjpeg -quality 95 -outfile photo.jpg photo.ppm || fail "cjpeg failed"
cp photo.jpg adobe.jpg
exiftool -q -q -overwrite_original "-ICC_Profile<=$ICC/AdobeRGB1998.icc" adobe.jpg || fail "exiftool (JPEG)"
jpgicc -q100 adobe.jpg adobe-srgb.jpg >/dev/null || fail "jpgicc failed"
djpeg -ppm -outfile adobe-srgb.ppm adobe-srgb.jpg && djpeg -ppm -outfile adobe-raw.ppm adobe.jpg || fail "djpeg"

# The 16-bit PNG's reference is made by tificc from the same values in a 16-bit TIFF.
python3 "$SCREEN_PY" png16 photo.ppm prophoto.png
python3 "$SCREEN_PY" tiff photo.ppm prophoto.tif 16
for file in prophoto.png prophoto.tif; do
  exiftool -q -q -overwrite_original "-ICC_Profile<=$ICC/ProPhotoRGB.icc" "$file" || fail "exiftool ($file)"
done
tificc -w8 prophoto.tif prophoto-srgb.tif >/dev/null || fail "tificc failed (ProPhoto)"
python3 "$SCREEN_PY" tiff-ppm prophoto-srgb.tif prophoto-srgb.ppm

python3 "$SCREEN_PY" tiff photo.ppm swapped.tif
exiftool -q -q -overwrite_original "-ICC_Profile<=$ICC/SwappedRedAndGreen.icc" swapped.tif || fail "exiftool (TIFF)"
tificc swapped.tif swapped-srgb.tif >/dev/null || fail "tificc failed (swapped)"
python3 "$SCREEN_PY" tiff-ppm swapped-srgb.tif swapped-srgb.ppm

# Shows the 320x240 file $1 at 100 % and expects it to match the PPM $2 within a mean
# difference of $3 levels per channel.
expect_shown() {
  local file=$1 reference=$2 limit=$3 id x lo hi y best=999 attempt
  start_viewer "$file"
  id=$(wait_for_window "^${file//./\\.} - Vexlor\$") || fail "no window titled $file - Vexlor"
  window_geometry "$id"
  x=$((WIN_X + (WIN_W - 320) / 2))
  lo=$((WIN_Y + (WIN_H - 40 - 240) / 2))
  hi=$((WIN_Y + (WIN_H - 15 - 240) / 2))
  for attempt in $(seq 20); do
    shoot shown.xwd
    read -r y best < <(python3 "$SCREEN_PY" match "$WORK/shown.xwd" "$WORK/$reference" "$x" "$lo" "$hi")
    awk -v d="$best" -v l="$limit" 'BEGIN { exit !(d < l) }' && break
    sleep 0.25
  done
  close_and_expect_clean_exit "$id"
  awk -v d="$best" -v l="$limit" 'BEGIN { exit !(d < l) }' ||
    fail "$file does not look like $reference (mean difference $best, limit $limit)"
  echo "$file matches $reference (mean difference $best)"
}

# The references differ from the raw values by far more than the limits.
expect_shown adobe.jpg adobe-srgb.ppm 2.0
expect_shown prophoto.png prophoto-srgb.ppm 2.0
expect_shown swapped.tif swapped-srgb.ppm 2.0

printf '[Settings]\r\nColourManagement = 0\r\n' >"$SETTINGS_DIR/vexlor.ini"
expect_shown adobe.jpg adobe-raw.ppm 1.0
expect_shown prophoto.png photo.ppm 1.0
expect_shown swapped.tif photo.ppm 1.0
rm -f "$SETTINGS_DIR/vexlor.ini"

# --- Copy Image hands other programs sRGB pixels, converted from the file's profile.
python3 "$SCREEN_PY" quadrants quadrants.ppm 320 240
python3 "$SCREEN_PY" tiff quadrants.ppm quadrants.tif
exiftool -q -q -overwrite_original "-ICC_Profile<=$ICC/SwappedRedAndGreen.icc" quadrants.tif || fail "exiftool (quadrants)"
tificc quadrants.tif quadrants-srgb.tif >/dev/null || fail "tificc failed (quadrants)"
python3 "$SCREEN_PY" tiff-ppm quadrants-srgb.tif quadrants-srgb.ppm
start_viewer quadrants.tif
id=$(wait_for_window '^quadrants\.tif - Vexlor$') || fail "no window titled quadrants.tif - Vexlor"
press_key "$id" ctrl+c
wait_for_window '^Copied image$' 5 >/dev/null || fail "Ctrl+C did not show Copied image"
for attempt in $(seq 50); do
  timeout 5 xclip -selection clipboard -o -t image/png >copied.png 2>/dev/null &&
    [ "$(head -c 4 copied.png | tail -c 3)" = PNG ] && break
  sleep 0.1
done
copied=$(python3 "$SCREEN_PY" corners copied.png) || fail "the clipboard holds no readable PNG"
expected=$(python3 "$SCREEN_PY" corners quadrants-srgb.ppm)
awk -v a="$copied" -v b="$expected" 'BEGIN { n = split(a, x); split(b, y)
  for (i = 1; i <= n; i++) if (x[i] - y[i] > 2 || y[i] - x[i] > 2) exit 1 }' ||
  fail "the copied image is not the sRGB conversion: $(echo $copied), expected $(echo $expected)"
close_and_expect_clean_exit "$id"

# --- A display profile on the root window: images are converted to it, untagged ones too.
"$SET_ROOT_PROFILE" "$ICC/SwappedRedAndGreen.icc" || fail "could not set the root window's profile"
jpgicc -q100 "-o$ICC/SwappedRedAndGreen.icc" photo.jpg photo-display.jpg >/dev/null || fail "jpgicc (display)"
jpgicc -q100 "-o$ICC/SwappedRedAndGreen.icc" adobe.jpg adobe-display.jpg >/dev/null || fail "jpgicc (display)"
djpeg -ppm -outfile photo-display.ppm photo-display.jpg && djpeg -ppm -outfile adobe-display.ppm adobe-display.jpg ||
  fail "djpeg (display)"
expect_shown photo.jpg photo-display.ppm 2.0
expect_shown adobe.jpg adobe-display.ppm 2.0
echo "PASS"
