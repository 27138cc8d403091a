#!/bin/bash
# Whole-process first paint: how long from starting a viewer on a 6000 x 4000 JPEG (quality 90,
# photo-like, about 7 MB) until the image is on the screen of a private X server. Vexlor runs
# alternately with two peer viewers (feh and gpicview) measured the same way, and the raw
# decode (`djpeg -outfile /dev/null`) gives the floor. Prints each median and the ratios.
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
[ -x "$VEXLOR" ] || { echo "no vexlor binary at $VEXLOR" >&2; exit 1; }

# The peers and the tools come from the project's package lists, installed when missing.
"$HERE/../scripts/install-deps.sh" "$HERE/../scripts/packages.txt" "$HERE/../scripts/test-packages.txt" ||
  { echo "could not install the packages" >&2; exit 1; }
"$HERE/../scripts/check-programs.sh" "$HERE/../scripts/test-programs.txt" || exit 1

WORK=$(mktemp -d)
XVFB_PID=
cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
# A private home, so that the viewer neither reads nor writes the user's settings file, and a
# private runtime folder, so that it never hands its file to a viewer the user is running.
export HOME="$WORK/home"
mkdir -p "$HOME"
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME LOCALAPPDATA APPDATA

python3 "$HERE/make_photo_ppm.py" 6000 4000 5 | cjpeg -quality 90 -outfile "$WORK/photo.jpg" ||
  { echo "could not make the test image" >&2; exit 1; }
echo "image: 6000 x 4000 JPEG, $(stat -c %s "$WORK/photo.jpg") bytes"

for n in $(seq 90 140); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
export DISPLAY=":$n"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start" >&2; exit 1; }

# The decode alone, timed the same way (process start to end).
djpeg_ms() {
  python3 "$HERE/process_ms.py" djpeg -outfile /dev/null "$WORK/photo.jpg"
}

declare -A samples
names=(vexlor feh gpicview djpeg)
cd "$WORK"
for run in $(seq "$RUNS"); do
  samples[vexlor]+=" $(python3 "$HERE/first_paint_probe.py" 20 "$VEXLOR" photo.jpg)"
  samples[feh]+=" $(python3 "$HERE/first_paint_probe.py" 20 feh photo.jpg)"
  samples[gpicview]+=" $(python3 "$HERE/first_paint_probe.py" 20 gpicview photo.jpg)"
  samples[djpeg]+=" $(djpeg_ms)"
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A med
for name in "${names[@]}"; do
  med[$name]=$(echo "${samples[$name]}" | median)
  printf '%-9s median %7.1f ms   runs:%s\n' "$name" "${med[$name]}" "${samples[$name]}"
done
awk -v v="${med[vexlor]}" -v f="${med[feh]}" -v g="${med[gpicview]}" -v d="${med[djpeg]}" 'BEGIN {
  printf "vexlor / djpeg    %.2f  (target <= 1.30)\n", v / d
  printf "vexlor / feh      %.2f  (target < 1)\n", v / f
  printf "vexlor / gpicview %.2f  (target < 1)\n", v / g
}'
echo "(a time-out counts as -1 ms and sorts first; check the runs)"
