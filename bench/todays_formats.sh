#!/bin/bash
# Whole-process first paint of a 4000 x 3000 photo-like picture (12 MP, gradients and noise) as
# HEIC, AVIF, JPEG XL and lossy WebP, for Vexlor beside the peer viewers that read each format
# and the format's reference decoder (its floor); then the next image
# of such a folder (Right, two seconds after the first paint), which neighbour prefetch should
# have ready.
#
#   bench/todays_formats.sh [path/to/vexlor] [runs] [path/to/baseline-vexlor]
#
# Build vexlor in Release first. Prints each median in ms ("-1": a time-out or a viewer that
# cannot show the format) and Vexlor's ratio to the best peer and to the floor. A baseline
# binary (an older build) is measured in the same runs, each of its samples right after
# Vexlor's, for an A/B comparison on a busy machine.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
VEXLOR=$(realpath "${1:-$HERE/../build/release/vexlor}")
RUNS=${2:-1}
BASELINE=${3:+$(realpath "$3")}
[ -x "$VEXLOR" ] || { echo "no vexlor binary at $VEXLOR" >&2; exit 1; }
[ -z "$BASELINE" ] || [ -x "$BASELINE" ] || { echo "no baseline binary at $3" >&2; exit 1; }

# shellcheck source=bench_env.sh
source "$HERE/bench_env.sh"

cd "$WORK" || exit 1
# The picture in every format; a second picture (other noise) follows it in a folder of each.
# The encoders read an opaque JPEG of quality 95 (cjxl re-encodes its pixels).
encode() { # jpeg, stem
  heif-enc -q 80 "$1" -o "$2.heic" >/dev/null 2>&1 && avifenc -s 8 "$1" "$2.avif" >/dev/null 2>&1 &&
    cjxl "$1" "$2.jxl" -d 1 --lossless_jpeg=0 >/dev/null 2>&1 && cwebp -quiet -q 80 "$1" -o "$2.webp"
}
for noise in 5 6; do
  python3 "$HERE/make_photo_ppm.py" 4000 3000 "$noise" | cjpeg -quality 95 -outfile "noise$noise.jpg" &&
    encode "noise$noise.jpg" "noise$noise" || { echo "could not make the pictures" >&2; exit 1; }
done
for format in heic avif jxl webp; do
  cp "noise5.$format" "photo.$format"
  mkdir -p "folder-$format"
  cp "noise5.$format" "folder-$format/a.$format"
  cp "noise6.$format" "folder-$format/b.$format"
done
ls -l photo.heic photo.avif photo.jxl photo.webp | awk '{ print "image:", $NF, $5, "bytes" }'

# The reference decoders write their cheapest output, raw pixels, so that the floor is the
# decode and not a PNG encoder: PPM from djxl and dwebp; Y4M (the decoded planes, before any
# conversion to RGB) from heif-convert and avifdec, which have no raw RGB output. avifdec
# decodes on every core, as Vexlor does; the others have no such option.
floor() {
  case $1 in
    heic) python3 "$HERE/process_ms.py" heif-convert photo.heic out.y4m ;;
    avif) python3 "$HERE/process_ms.py" avifdec -j all photo.avif out.y4m ;;
    jxl) python3 "$HERE/process_ms.py" djxl photo.jxl out.ppm ;;
    webp) python3 "$HERE/process_ms.py" dwebp -quiet -ppm photo.webp -o out.ppm ;;
  esac
}
# The peers that read each format here (eog and gpicview read WebP only, through gdk-pixbuf).
peers() {
  case $1 in
    webp) echo feh nsxiv eog gpicview ;;
    *) echo feh nsxiv ;;
  esac
}
ours=(vexlor)
[ -n "$BASELINE" ] && ours+=(baseline)
program() {
  case $1 in
    vexlor) echo "$VEXLOR" ;;
    baseline) echo "$BASELINE" ;;
    *) echo "$1" ;;
  esac
}

declare -A samples
for run in $(seq "$RUNS"); do
  for format in heic avif jxl webp; do
    read -ra viewers < <(peers "$format")
    for viewer in "${ours[@]}" "${viewers[@]}"; do
      samples[$format.$viewer]+=" $(python3 "$HERE/first_paint_probe.py" 20 "$(program "$viewer")" "photo.$format")"
    done
    samples[$format.floor]+=" $(floor "$format")"
    for viewer in "${ours[@]}"; do
      read -r next _ < <(python3 "$HERE/next_image_probe.py" 20 2 1 Right "$(program "$viewer")" "folder-$format/a.$format")
      samples[$format.next-$viewer]+=" $next"
    done
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for format in heic avif jxl webp; do
  line="$format:"
  best=
  read -ra viewers < <(peers "$format")
  nexts=()
  for viewer in "${ours[@]}"; do nexts+=("next-$viewer"); done
  for name in "${ours[@]}" "${viewers[@]}" floor "${nexts[@]}"; do
    value=$(echo "${samples[$format.$name]}" | median)
    line+=$(printf '  %s %s' "$name" "$value")
    [ "$name" = vexlor ] && m_vexlor=$value
    [ "$name" = floor ] && m_floor=$value
    if [[ " ${viewers[*]} " == *" $name "* ]] && awk -v v="$value" 'BEGIN { exit !(v > 0) }'; then
      if [ -z "$best" ] || awk -v v="$value" -v b="$best" 'BEGIN { exit !(v < b) }'; then best=$value; fi
    fi
  done
  echo "$line"
  awk -v v="$m_vexlor" -v b="${best:--1}" -v f="$m_floor" \
    'BEGIN { printf "  vexlor / best peer %.2f, vexlor / floor %.2f\n", (b > 0 ? v / b : -1), (f > 0 ? v / f : -1) }'
done
echo "targets: at or below the best peer, at most 1.3 x the floor"
