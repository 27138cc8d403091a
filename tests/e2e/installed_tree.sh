#!/bin/bash
# `cmake --install` into a temporary prefix gives a tree a desktop can use: the binary, the
# desktop entry and the metainfo (both valid), the icon at every size, the desktop database and
# icon cache brought up to date (but not in a packager's DESTDIR staging tree), a
# default-application choice that xdg-mime reports back, and an installed viewer that shows an
# image with the program's icon on its window.
# Arguments: the build tree and the desktop id.
set -u
BUILD=$(realpath "$1")
APP_ID=$2
VEXLOR=
source "$(dirname "$0")/lib.sh"

PREFIX=$WORK/prefix
env -u DESTDIR cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$WORK/install.log")"
VEXLOR=$PREFIX/bin/vexlor
ENTRY=$PREFIX/share/applications/$APP_ID.desktop
METAINFO=$PREFIX/share/metainfo/$APP_ID.metainfo.xml

# --- The files.
[ -x "$VEXLOR" ] || fail "no executable bin/vexlor"
[ -f "$ENTRY" ] || fail "no desktop entry $APP_ID.desktop"
[ -f "$METAINFO" ] || fail "no metainfo $APP_ID.metainfo.xml"
grep -qx "Exec=vexlor %f" "$ENTRY" || fail "the entry does not run vexlor %f (one file)"
grep -qx "Icon=$APP_ID" "$ENTRY" || fail "the entry does not name the icon $APP_ID"
for type in image/bmp image/png image/jpeg image/jp2 image/jpx image/gif image/tiff \
  image/vnd.microsoft.icon image/x-icon image/x-icns image/webp; do
  grep -q "^MimeType=.*$type;" "$ENTRY" || fail "the entry does not list $type"
done
grep -qx "Categories=Graphics;Viewer;2DGraphics;RasterGraphics;" "$ENTRY" || fail "wrong categories"
ICONS=$PREFIX/share/icons/hicolor
grep -q "<svg" "$ICONS/scalable/apps/$APP_ID.svg" 2>/dev/null || fail "no scalable icon"
for size in 16 32 48 64 128 256; do
  png=$ICONS/${size}x${size}/apps/$APP_ID.png
  [ -f "$png" ] || fail "no $size px icon"
  [ "$(python3 "$SCREEN_PY" png-size "$png")" = "$size $size" ] || fail "the $size px icon has another size"
done

# --- The caches a desktop reads: file managers offer the viewer under "Open With" at once.
grep -q "^image/png=.*$APP_ID.desktop;" "$PREFIX/share/applications/mimeinfo.cache" 2>/dev/null ||
  fail "the desktop database does not list the viewer for image/png"
[ -s "$ICONS/icon-theme.cache" ] || fail "no icon cache in the hicolor theme"
# A packager's staging install leaves the caches to the package's own triggers.
STAGE=$WORK/stage
DESTDIR=$STAGE cmake --install "$BUILD" --prefix /usr >"$WORK/stage.log" 2>&1 ||
  fail "cmake --install into DESTDIR failed: $(cat "$WORK/stage.log")"
STAGED=$STAGE/usr/share
[ -f "$STAGED/applications/$APP_ID.desktop" ] || fail "no desktop entry in the DESTDIR tree"
[ ! -e "$STAGED/applications/mimeinfo.cache" ] || fail "a DESTDIR install wrote the desktop database"
[ ! -e "$STAGED/icons/hicolor/icon-theme.cache" ] || fail "a DESTDIR install wrote the icon cache"

# --- The validators.
desktop-file-validate "$ENTRY" >"$WORK/validate.log" 2>&1 ||
  fail "desktop-file-validate: $(cat "$WORK/validate.log")"
appstreamcli validate --no-net "$METAINFO" >"$WORK/validate.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$WORK/validate.log")"

# --- The default viewer for PNG files, chosen in a private data and configuration home (xdg-mime
# names only entries whose program is on the PATH).
mkdir -p "$WORK/data" "$WORK/config"
xdg() {
  env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
    XDG_DATA_HOME="$WORK/data" XDG_CONFIG_HOME="$WORK/config" \
    XDG_DATA_DIRS="$PREFIX/share:/usr/share" PATH="$PREFIX/bin:$PATH" timeout 30 xdg-mime "$@"
}
xdg default "$APP_ID.desktop" image/png || fail "xdg-mime default failed"
default=$(xdg query default image/png) || fail "xdg-mime query default failed"
[ "$default" = "$APP_ID.desktop" ] || fail "the default for image/png is '$default', not $APP_ID.desktop"

# --- The installed viewer shows an image, with the program's icon on its window.
start_xvfb
python3 "$SCREEN_PY" png "$WORK/installed.png" 120 90 40 200 120
start_viewer installed.png
id=$(wait_for_window '^installed\.png - Vexlor$' 20) || fail "the installed viewer shows no window"
shoot_until_colour shown.xwd 10 "40 200 120" || fail "the installed viewer does not draw the image"
read -r _ _ bw bh _ < <(python3 "$SCREEN_PY" box "$WORK/shown.xwd" 40 200 120 2)
[ "$bw $bh" = "120 90" ] || fail "the image is drawn at ${bw}x${bh}, not 120x90"
# The icon comes right after the first paint.
has_icon=no
for _ in $(seq 50); do
  xprop -id "$id" -notype 32c _NET_WM_ICON >"$WORK/icon.txt" 2>&1 && grep -q "=" "$WORK/icon.txt" &&
    has_icon=yes && break
  sleep 0.1
done
[ "$has_icon" = yes ] || fail "no icon property: $(cat "$WORK/icon.txt")"
{
  read -r sizes
  read -r difference
} < <(python3 "$SCREEN_PY" wm-icon "$WORK/icon.txt" "$ICONS/48x48/apps/$APP_ID.png")
[ "$sizes" = "16 32 48 64 128 256" ] || fail "the window icon comes in the sizes '$sizes'"
awk -v d="$difference" 'BEGIN { exit !(d < 1.0) }' ||
  fail "the window's 48 px icon differs from the installed one (mean difference $difference)"
# The entry's StartupWMClass is the window's class, so that a desktop ties the two together.
class=$(sed -n 's/^StartupWMClass=//p' "$ENTRY")
xprop -id "$id" WM_CLASS | grep -q "\"$class\"\$" || fail "the window's class is not $class: $(xprop -id "$id" WM_CLASS)"
close_and_expect_clean_exit "$id"
echo "PASS"
