#!/bin/bash
# Whole-process first paint and memory, measured as a user meets them: how long from starting a
# viewer until the image is on the screen of a private X server, for
#   - a 6000 x 4000 JPEG (quality 90, photo-like, about 7 MB), floor: `djpeg -outfile /dev/null`;
#   - a 4000 x 3000 RGBA PNG (photo-like, alpha), floor: png_decode_floor, libpng alone decoding
#     it into a whole image (built in bench/ of vexlor's build tree when VEXLOR_BENCH is on);
#   - an 800 x 600 JPEG, floor: toolkit_floor, a bare Qt Widgets window of the viewer's size
#     painted once (built beside png_decode_floor), timed by the same probe as the viewers;
# and the peak and current resident memory while the 24 MP JPEG is shown (read 1 s after its
# first paint). Vexlor runs alternately with the peer viewers feh, gpicview, nsxiv and qimgv,
# measured the same way. Prints each median and the ratios.
#
#   bench/first_paint.sh [path/to/vexlor] [runs]
#
# Where vexlor's time goes: VEXLOR_TRACE_START=1 prints its start-up steps (CLOCK_MONOTONIC ms) to stderr.
# Build vexlor in Release first. The peers are listed in scripts/test-packages.txt and are
# installed here when missing.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
VEXLOR=$(realpath "${1:-$HERE/../build/release/vexlor}")
RUNS=${2:-9}
PNG_FLOOR=$(dirname "$VEXLOR")/bench/png_decode_floor
TOOLKIT_FLOOR=$(dirname "$VEXLOR")/bench/toolkit_floor
[ -x "$VEXLOR" ] || { echo "no vexlor binary at $VEXLOR" >&2; exit 1; }
for floor in "$PNG_FLOOR" "$TOOLKIT_FLOOR"; do
  [ -x "$floor" ] || { echo "no bench/$(basename "$floor") in the build tree of vexlor (configure with -DVEXLOR_BENCH=ON)" >&2; exit 1; }
done

# shellcheck source=bench_env.sh
source "$HERE/bench_env.sh"

python3 "$HERE/make_photo_ppm.py" 6000 4000 5 | cjpeg -quality 90 -outfile "$WORK/photo.jpg" ||
  { echo "could not make the JPEG" >&2; exit 1; }
python3 "$HERE/make_photo_ppm.py" 4000 3000 5 | python3 "$HERE/make_photo_png.py" >"$WORK/photo.png" ||
  { echo "could not make the PNG" >&2; exit 1; }
python3 "$HERE/make_photo_ppm.py" 800 600 5 | cjpeg -quality 90 -outfile "$WORK/small.jpg" ||
  { echo "could not make the small JPEG" >&2; exit 1; }
echo "images: 6000 x 4000 JPEG, $(stat -c %s "$WORK/photo.jpg") bytes;" \
  "4000 x 3000 RGBA PNG, $(stat -c %s "$WORK/photo.png") bytes;" \
  "800 x 600 JPEG, $(stat -c %s "$WORK/small.jpg") bytes"

viewers=(vexlor feh gpicview nsxiv qimgv)
program() { [ "$1" = vexlor ] && echo "$VEXLOR" || echo "$1"; }

declare -A samples
cd "$WORK"
for run in $(seq "$RUNS"); do
  for viewer in "${viewers[@]}"; do
    samples[jpeg.$viewer]+=" $(python3 "$HERE/first_paint_probe.py" 20 "$(program "$viewer")" photo.jpg)"
    samples[png.$viewer]+=" $(python3 "$HERE/first_paint_probe.py" 20 "$(program "$viewer")" photo.png)"
    samples[small.$viewer]+=" $(python3 "$HERE/first_paint_probe.py" 20 "$(program "$viewer")" small.jpg)"
    read -r _ peak rss < <(python3 "$HERE/first_paint_probe.py" --memory 1000 20 "$(program "$viewer")" photo.jpg)
    samples[peak.$viewer]+=" $((peak / 1024))"
    samples[rss.$viewer]+=" $((rss / 1024))"
  done
  samples[jpeg.floor]+=" $(python3 "$HERE/process_ms.py" djpeg -outfile /dev/null photo.jpg)"
  samples[png.floor]+=" $(python3 "$HERE/process_ms.py" "$PNG_FLOOR" photo.png)"
  samples[small.floor]+=" $(python3 "$HERE/first_paint_probe.py" 20 "$TOOLKIT_FLOOR")"
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A med
report() {  # case, unit, names...
  local what=$1 unit=$2 name
  shift 2
  for name in "$@"; do
    med[$what.$name]=$(echo "${samples[$what.$name]}" | median)
    printf '%-5s %-9s median %8.1f %s   runs:%s\n' "$what" "$name" "${med[$what.$name]}" "$unit" "${samples[$what.$name]}"
  done
}
report jpeg ms "${viewers[@]}" floor
report png ms "${viewers[@]}" floor
report small ms "${viewers[@]}" floor
report peak MiB "${viewers[@]}"
report rss MiB "${viewers[@]}"
echo "(floors: jpeg = djpeg, png = png_decode_floor, small = toolkit_floor;" \
  "a time-out counts as -1 ms and sorts first)"
for what in jpeg png small peak rss; do
  line="vexlor / peer, $what:"
  for name in floor "${viewers[@]:1}"; do
    [ -n "${med[$what.$name]:-}" ] || continue
    line+=$(awk -v v="${med[$what.vexlor]}" -v p="${med[$what.$name]}" -v n="$name" 'BEGIN { printf "  %s %.2f", n, (p > 0 ? v / p : -1) }')
  done
  echo "$line"
done
echo "targets: png <= 1.05 x floor and <= 1.0 x gpicview; small <= 1.1 x floor; rss <= gpicview"
