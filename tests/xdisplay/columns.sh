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

xd_click Close
xd_expect_exit 0
