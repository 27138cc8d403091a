#!/bin/bash
# What colour management costs the first paint: the same 6000 x 4000 JPEG (quality 90,
# photo-like) shown untagged and tagged with an Adobe RGB profile, the two run alternately,
# timed from starting the viewer until the image is on the screen of a private X server. eog,
# which honours embedded profiles too, is timed on the same files in the same runs. Prints each
# median and tagged / untagged (vexlor's aim: at most 1.10).
#
#   bench/colour_first_paint.sh [path/to/vexlor] [runs]
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
VEXLOR=$(realpath "${1:-$HERE/../build/release/vexlor}")
RUNS=${2:-9}
[ -x "$VEXLOR" ] || { echo "no vexlor binary at $VEXLOR" >&2; exit 1; }

# shellcheck source=bench_env.sh
source "$HERE/bench_env.sh"

python3 "$HERE/make_photo_ppm.py" 6000 4000 5 | cjpeg -quality 90 -outfile "$WORK/untagged.jpg" ||
  { echo "could not make the JPEG" >&2; exit 1; }
cp "$WORK/untagged.jpg" "$WORK/tagged.jpg"
exiftool -q -q -overwrite_original "-ICC_Profile<=/usr/share/color/icc/colord/AdobeRGB1998.icc" \
  "$WORK/tagged.jpg" || { echo "could not tag the JPEG" >&2; exit 1; }

declare -A samples
cd "$WORK"
viewers=(vexlor eog)
program() { [ "$1" = vexlor ] && echo "$VEXLOR" || echo "$1"; }
for run in $(seq "$RUNS"); do
  for viewer in "${viewers[@]}"; do
    for file in untagged tagged; do
      samples[$viewer.$file]+=" $(python3 "$HERE/first_paint_probe.py" 20 "$(program "$viewer")" "$file.jpg")"
    done
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for viewer in "${viewers[@]}"; do
  for file in untagged tagged; do
    printf '%-7s %-9s median %8.1f ms   runs:%s\n' "$viewer" "$file" \
      "$(echo "${samples[$viewer.$file]}" | median)" "${samples[$viewer.$file]}"
  done
  awk -v n="$viewer" -v t="$(echo "${samples[$viewer.tagged]}" | median)" \
    -v u="$(echo "${samples[$viewer.untagged]}" | median)" \
    'BEGIN { printf "%s tagged / untagged: %.3f\n", n, (u > 0 ? t / u : -1) }'
done
echo "(vexlor's aim: tagged / untagged at most 1.10; a time-out counts as -1 ms and sorts first)"
