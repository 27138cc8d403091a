#!/bin/bash
# Whole-process timings of what a user waits for when stepping through a folder (first_paint.sh
# times the first paint of big JPEGs and PNGs and the memory of one image), Vexlor beside four
# peer viewers (feh,
# gpicview, nsxiv, qimgv), each viewer started on a private X server of 1920 x 1080 and
# measured from the outside the same way:
#   - first paint of a 6000 x 4000 JPEG (quality 90, photo-like, about 7 MB), with the raw
#     decode (`djpeg -outfile /dev/null`) as the floor
#   - first paint of an 800 x 600 JPEG, with a bare Qt Widgets window of the viewer's size
#     painted once (bench/toolkit_floor in vexlor's build tree) as the floor
#   - the next 6000 x 4000 JPEG of the folder after the first one has been shown for 1 s
#     (Right; nsxiv's key is n), and the same with no pause
#   - peak resident memory (VmHWM) while stepping through a folder of such JPEGs, 1 s each
# Prints the medians and Vexlor's ratio to each peer. The machine's load moves every figure;
# only ratios taken in one run are comparable.
#
#   bench/next_image.sh [path/to/vexlor] [runs]
#
# Where vexlor's start-up time goes: VEXLOR_TRACE_START=1 prints its steps (CLOCK_MONOTONIC ms)
# to stderr. Build vexlor in Release first. The peers are listed in scripts/test-packages.txt
# and are installed here when missing.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
VEXLOR=$(realpath "${1:-$HERE/../build/release/vexlor}")
RUNS=${2:-5}
TOOLKIT_FLOOR=$(dirname "$VEXLOR")/bench/toolkit_floor
[ -x "$VEXLOR" ] || { echo "no vexlor binary at $VEXLOR" >&2; exit 1; }
[ -x "$TOOLKIT_FLOOR" ] || { echo "no bench/toolkit_floor in the build tree of vexlor (configure with -DVEXLOR_BENCH=ON)" >&2; exit 1; }

# shellcheck source=bench_env.sh
source "$HERE/bench_env.sh"

# The big photo, and three more pictures of the same size that differ from it everywhere along
# the centre line (mirrored and turned), for the folder to step through: a b c d a b c d.
python3 "$HERE/make_photo_ppm.py" 6000 4000 5 | cjpeg -quality 90 -outfile "$WORK/photo.jpg" ||
  { echo "could not make the test image" >&2; exit 1; }
python3 "$HERE/make_photo_ppm.py" 800 600 5 | cjpeg -quality 90 -outfile "$WORK/small.jpg" ||
  { echo "could not make the small test image" >&2; exit 1; }
mkdir -p "$WORK/steps"
variants=("" "-flip horizontal" "-flip vertical" "-rotate 180")
for i in 0 1 2 3; do
  # shellcheck disable=SC2086 # the variant is two words
  jpegtran ${variants[$i]} -outfile "$WORK/steps/step$((i + 1)).jpg" "$WORK/photo.jpg" &&
    cp "$WORK/steps/step$((i + 1)).jpg" "$WORK/steps/step$((i + 5)).jpg" ||
    { echo "could not make the folder of photos" >&2; exit 1; }
done
echo "images: 6000 x 4000 JPEG of $(stat -c %s "$WORK/photo.jpg") bytes, 800 x 600 JPEG of $(stat -c %s "$WORK/small.jpg") bytes"

viewers=(vexlor feh gpicview nsxiv qimgv)
# How each viewer is started on a file of a folder, and its key for the next image: feh and
# nsxiv walk only the files they are given.
command_for() { # viewer, folder, first file
  case $1 in
    vexlor) echo "$VEXLOR $2/$3" ;;
    feh | nsxiv) echo "$1 $(find "$2" -maxdepth 1 -name '*.jpg' | sort | sed -n "/\/$3\$/,\$p" | tr '\n' ' ')" ;;
    *) echo "$1 $2/$3" ;;
  esac
}
next_key() { [ "$1" = nsxiv ] && echo n || echo Right; }

first_paint() { # viewer, folder, file
  # shellcheck disable=SC2046 # the command is words
  python3 "$HERE/first_paint_probe.py" 20 $(command_for "$@")
}
next_image() { # viewer, idle seconds, steps; prints "ms peak_kib"
  # shellcheck disable=SC2046
  python3 "$HERE/next_image_probe.py" 20 "$2" "$3" "$(next_key "$1")" $(command_for "$1" "$WORK/steps" step1.jpg)
}

declare -A samples
cases=(big small next_idle next_busy rss)
for run in $(seq "$RUNS"); do
  for viewer in "${viewers[@]}"; do
    samples[big,$viewer]+=" $(first_paint "$viewer" "$WORK" photo.jpg)"
    samples[small,$viewer]+=" $(first_paint "$viewer" "$WORK" small.jpg)"
    samples[next_idle,$viewer]+=" $(next_image "$viewer" 1 1 | cut -d' ' -f1)"
    samples[next_busy,$viewer]+=" $(next_image "$viewer" 0 1 | cut -d' ' -f1)"
    samples[rss,$viewer]+=" $(next_image "$viewer" 1 7 | awk '{ printf "%.0f", $2 / 1024 }')"
  done
  samples[big,djpeg]+=" $(python3 "$HERE/process_ms.py" djpeg -outfile /dev/null "$WORK/photo.jpg")"
  samples[small,floor]+=" $(python3 "$HERE/first_paint_probe.py" 20 "$TOOLKIT_FLOOR")"
  echo "run $run of $RUNS done" >&2
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A title=([big]="first paint 6000x4000 JPEG (ms)" [small]="first paint 800x600 JPEG (ms)"
  [next_idle]="next 24 MP JPEG after 1 s idle (ms)" [next_busy]="next 24 MP JPEG, no idle (ms)"
  [rss]="peak RSS stepping through 24 MP JPEGs (MiB)")
for c in "${cases[@]}"; do
  echo "${title[$c]}"
  names=("${viewers[@]}")
  [ "$c" = big ] && names+=(djpeg)
  [ "$c" = small ] && names+=(floor)
  vexlor_median=$(echo "${samples[$c,vexlor]}" | median)
  for name in "${names[@]}"; do
    m=$(echo "${samples[$c,$name]}" | median)
    ratio=$(awk -v v="$vexlor_median" -v p="$m" 'BEGIN { if (p > 0) printf "%.2f", v / p; else print "-" }')
    printf '  %-9s median %8.1f   vexlor/%-9s %5s   runs:%s\n' "$name" "$m" "$name" "$ratio" "${samples[$c,$name]}"
  done
done
echo "targets: next after idle <= 1.0x qimgv; peak RSS stepping <= 160 MiB; 800x600 first paint <= 1.1x floor (toolkit_floor)"
echo "(a time-out counts as -1 and sorts first; check the runs)"
