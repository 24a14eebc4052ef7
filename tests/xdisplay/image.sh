#!/usr/bin/env bash
# Real-display test of the image editor: a picture put on the clipboard is
# pasted with Shift+Insert and shown at its own size with scroll bars; the
# vertical bar brings the picture's lower part into view; the context menu
# shows its items with their glyphs, deletes the picture by its accelerator
# and pastes it back, and runs the program's own command shown with its
# transparent glyph. The screenshots stay in the artifact folder.
# Usage: image.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

top=$(xd_colour top)
bottom=$(xd_colour bottom)
read -r cx cy cw ch <<<"$(xd_geometry client)"
read -r ix iy iw ih <<<"$(xd_geometry control Image)"

xd_screenshot start
xd_expect_no_colour_in "$cx" "$cy" "$cw" "$ch" "$top" "an empty editor shows no picture"
xd_click Copy
xd_click Image 40 40
xd_key shift+Insert
sleep 0.3
xd_screenshot pasted
xd_expect_colour_in "$cx" "$cy" 40 40 "$top" "the pasted picture starts at the top left"
xd_expect_no_colour_in "$cx" "$cy" "$((cw - 20))" "$((ch - 20))" "$bottom" "its lower part is out of view"

# The vertical bar stands at the editor's right edge: clicks into its track
# just above its lower arrow page down to the picture's end; a click on the
# arrow itself is a line.
for _ in 1 2 3 4; do
  xdotool mousemove --sync $((ix + iw - 10)) $((iy + ih - 45)) click 1 || xd_fail "click on the bar's track"
  sleep 0.2
done
xdotool mousemove --sync $((ix + iw - 10)) $((iy + ih - 27)) click 1 || xd_fail "click on the bar's arrow"
sleep 0.3
xd_screenshot scrolled
xd_expect_colour_in "$cx" "$((cy + ch - 30))" 40 30 "$bottom" "scrolled down, the picture's lower part shows"

# The context menu: its items with their glyphs, Delete by its accelerator.
xdotool mousemove --sync $((ix + 60)) $((iy + 60)) click 3 || xd_fail "right click on the editor"
sleep 0.5
xd_screenshot menu
xd_expect_colour_in "$((ix + 60))" "$((iy + 60))" 150 220 000080 "the menu shows its glyphs"
xd_expect_colour_in "$((ix + 60))" "$((iy + 60))" 150 220 "$(xd_colour glyph)" "the program's command shows its own glyph"
xd_expect_no_colour_in "$((ix + 60))" "$((iy + 60))" 150 220 "$(xd_colour glyphborder)" "drawn transparent"
xd_key d
sleep 0.3
xd_screenshot deleted
xd_expect_no_colour_in "$cx" "$cy" "$cw" "$ch" "$top" "the menu's Delete emptied the editor"
xd_expect_no_colour_in "$cx" "$cy" "$cw" "$ch" "$bottom" "nothing of the picture is left"
xdotool mousemove --sync $((ix + 60)) $((iy + 60)) click 3 || xd_fail "right click on the editor"
sleep 0.5
xd_key p
sleep 0.3
xd_screenshot pasted_again
xd_expect_colour_in "$cx" "$cy" 40 40 "$top" "the menu's Paste brought the picture back"
xdotool mousemove --sync $((ix + 60)) $((iy + 60)) click 3 || xd_fail "right click on the editor"
sleep 0.5
xd_key g
xd_click Done
xd_expect_exit
xd_expect_lines received.txt "clipboard 400x300
picture 400x300 as bytes
picture none
picture 400x300 as bytes
custom"
