#!/bin/bash
# A settings file the user edited by hand survives a start and an exit: UTF-8 text without a
# byte-order mark keeps its letters (read as UTF-8, written back as UTF-8 with the mark), and a
# file kept as a link to another file (as dotfile managers do) stays a link while its target
# gets the new content.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

SETTINGS_DIR=$VIEWER_HOME/.config/Vexlor
SETTINGS=$SETTINGS_DIR/vexlor.ini
mkdir -p "$SETTINGS_DIR"
# "Ü" as UTF-8, in a path and in an Open With action, both of which the viewer writes back.
U=$'\xc3\x9c'
LAST_PATH="$WORK/${U}bersicht/"

paths_group() {
  printf '[Paths]\r\nLastPath = %s\r\nPrograms = Bild%s | gimp\r\n\r\n' "$LAST_PATH" "$U"
}

# Starts the viewer without a file, waits for its window and closes it.
start_and_exit() {
  start_viewer
  local id
  id=$(wait_for_window '^Vexlor 1\.8$') || fail "no window titled Vexlor 1.8 ($1)"
  close_and_expect_clean_exit "$id"
}

# The file $1 holds the Paths group above, byte for byte, and starts with the byte-order mark.
expect_paths_kept() {
  head -c 3 "$1" | cmp -s - <(printf '\xef\xbb\xbf') || fail "$2: the file was not rewritten"
  LC_ALL=C sed -n '/^\[Paths\]\r$/,/^\r$/p' "$1" >"$WORK/paths"
  cmp -s "$WORK/paths" <(paths_group) ||
    fail "$2: the Paths group changed: $(diff <(paths_group | cat -A) <(cat -A "$WORK/paths"))"
}

# --- UTF-8 without a byte-order mark, LF line ends: Ü is still Ü after the exit, and after
# another start and exit of the file the viewer wrote itself.
printf '; edited by hand\n[Window]\nWindowX = 30\nWindowY = 40\nWindowW = 300\nWindowH = 200\n' >"$SETTINGS"
printf '[Paths]\nLastPath = %s\nPrograms = Bild%s | gimp\n' "$LAST_PATH" "$U" >>"$SETTINGS"
start_and_exit "UTF-8 without a byte-order mark"
expect_paths_kept "$SETTINGS" "after the first exit"
start_and_exit "the written file"
expect_paths_kept "$SETTINGS" "after the second exit"

# --- The settings file is a link into a dotfiles folder: the link stays, the target is the
# file written, and nothing is left beside either.
mkdir -p "$WORK/dotfiles"
mv "$SETTINGS" "$WORK/dotfiles/vexlor.ini"
ln -s "$WORK/dotfiles/vexlor.ini" "$SETTINGS"
printf '[Window]\nWindowX = 30\nWindowY = 40\nWindowW = 320\nWindowH = 210\n' >"$WORK/dotfiles/vexlor.ini"
printf '[Paths]\nLastPath = %s\nPrograms = Bild%s | gimp\n' "$LAST_PATH" "$U" >>"$WORK/dotfiles/vexlor.ini"
start_and_exit "a linked settings file"
[ -L "$SETTINGS" ] || fail "the link to the settings file was replaced"
[ "$(readlink "$SETTINGS")" = "$WORK/dotfiles/vexlor.ini" ] || fail "the link points elsewhere now"
expect_paths_kept "$WORK/dotfiles/vexlor.ini" "the link's target"
grep -q $'^WindowW = 320\r$' "$WORK/dotfiles/vexlor.ini" || fail "the link's target lost the window size"
[ "$(ls -A "$SETTINGS_DIR")" = vexlor.ini ] || fail "files left beside the link: $(ls -A "$SETTINGS_DIR")"
[ "$(ls -A "$WORK/dotfiles")" = vexlor.ini ] || fail "files left beside the target: $(ls -A "$WORK/dotfiles")"
echo "PASS"
