# Sourced by the whole-process benchmarks: installs what is missing, makes $WORK (removed at
# exit), gives every viewer a private home and runtime folder, and starts a private X server of
# 1920 x 1080 as $DISPLAY. Expects $HERE, the folder of the benchmarks.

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
# A private home, so that no viewer reads or writes the user's settings, and a private runtime
# folder, so that Vexlor never hands its file to a viewer the user is running.
export HOME="$WORK/home"
mkdir -p "$HOME"
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME LOCALAPPDATA APPDATA

for n in $(seq 90 140); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
done
Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
export DISPLAY=":$n"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start" >&2; exit 1; }
