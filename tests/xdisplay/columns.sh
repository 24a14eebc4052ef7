#!/usr/bin/env bash
# Real-display test of the tree list's column types: a screenshot of a tree
# list with a column of every type, and in its focused first row the check
# mark, the red image, the link in its red font, the red picture and the
# buttons of the drop-down and spin cells.
# Usage: columns.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"
xd_screenshot columns

cell() { xd_geometry cell "$1"; }
read -r x y w h <<<"$(cell TqzTreeListCheckColumn)"
xd_expect_colour_in "$x" "$y" "$w" "$h" "$(xd_colour WindowText)" "check cell shows its mark"
for kind in TqzTreeListImageColumn TqzTreeListHyperLinkColumn TqzTreeListGraphicColumn; do
  read -r x y w h <<<"$(cell $kind)"
  xd_expect_colour_in "$x" "$y" "$w" "$h" "$(xd_colour Red)" "$kind paints in red"
done
read -r x y w h <<<"$(cell TqzTreeListWrapperColumn)"
xd_expect_colour_in "$x" "$y" "$w" "$h" "$(xd_colour WindowText)" "wrapper cell paints as the check column"
for kind in TqzTreeListDateColumn TqzTreeListPickColumn TqzTreeListSpinColumn TqzTreeListMRUColumn; do
  read -r x y w h <<<"$(cell $kind)"
  xd_expect_colour_in $((x + w - 12)) "$y" 12 "$h" "$(xd_colour BtnFace)" "$kind shows its button"
done

# The drop-down editors open their popups below the cell on the desktop: the
# first click on the button opens the cell's editor, the second its popup.
press_button() {
  xdotool mousemove --sync $(($1 + $3 - 6)) $(($2 + $4 / 2)) click 1
  sleep 0.5
  xdotool mousemove --sync $(($1 + $3 - 6)) $(($2 + $4 / 2)) click 1
  sleep 0.8
}
read -r x y w h <<<"$(cell TqzTreeListCalcColumn)"
xd_expect_no_colour_in "$x" $((y + 2 * h + 8)) 150 60 "$(xd_colour BtnFace)" "nothing below the rows before the calculator opens"
press_button "$x" "$y" "$w" "$h"
xd_screenshot calculator
xd_expect_colour_in "$x" $((y + 2 * h + 8)) 150 60 "$(xd_colour BtnFace)" "the calculator's keys show below its cell"
xd_key Escape
xd_key Escape
read -r x y w h <<<"$(cell TqzTreeListBlobColumn)"
press_button "$x" "$y" "$w" "$h"
xd_screenshot blob
# The memo shows the cell's text ("Inhalt") and the panel below it the buttons.
xd_expect_colour_in $((x + 4)) $((y + h + 4)) 60 16 "$(xd_colour WindowText)" "the blob popup's memo shows the text"
xd_expect_colour_in $((x + 4)) $((y + h + 112)) 180 24 "$(xd_colour BtnFace)" "the blob popup shows its button panel"
xd_key Escape
xd_key Escape

xd_click Close
xd_expect_exit 0
