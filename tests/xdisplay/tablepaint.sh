#!/usr/bin/env bash
# Real-display test of a table view's painting: the group-by box with its
# hint, the column headers with their captions, the indicator with the
# focused row's arrow, the rows with their grid lines and the footer with
# the column's sum, each checked by pixels of the screenshot.
# Usage: tablepaint.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"
sleep 0.5
xd_screenshot table

read -r x y w h <<<"$(xd_geometry headertext 0)"
xd_expect_colour_in "$x" "$y" "$w" "$h" "$(xd_colour headertext)" "the first header shows its caption"
read -r iw ih <<<"$(xd_ink "$x" "$y" "$w" "$h")"
[ "${iw:-0}" -ge 10 ] && [ "${iw:-0}" -lt "$w" ] || xd_fail "the caption 'Name' is $iw pixels wide in a $w-pixel header"
xd_pass "the caption takes part of its header ($iw of $w pixels)"
read -r x y w h <<<"$(xd_geometry header 1)"
xd_expect_colour_in "$x" "$y" "$w" "$h" "$(xd_colour headerface)" "the second header has its face"

read -r x y w h <<<"$(xd_geometry cell 0)"
xd_expect_pixel $((x + w / 2)) $((y + h - 1)) "$(xd_colour gridline)" "the second row's bottom grid line"
xd_expect_pixel $((x + w - 1)) $((y + h / 2)) "$(xd_colour gridline)" "the line between its cells"
xd_expect_pixel $((x + w / 2)) $((y + 1)) "$(xd_colour window)" "the cell's background above its text"

read -r x y w h <<<"$(xd_geometry footercell 0)"
xd_expect_colour_in "$x" "$y" "$w" "$h" "$(xd_colour footertext)" "the footer cell shows the sum $(xd_geometry text footer)"
read -r iw ih <<<"$(xd_ink $((x + 2)) $((y + 2)) $((w - 4)) $((h - 4)))"
[ "${iw:-0}" -ge 6 ] || xd_fail "the footer cell's text is $iw pixels wide"
xd_pass "the sum is drawn ($iw pixels wide)"

read -r x y w h <<<"$(xd_geometry indicator row0)"
read -r iw ih <<<"$(xd_ink $((x + 2)) $((y + 2)) $((w - 4)) $((h - 4)))"
[ "${iw:-0}" -ge 3 ] || xd_fail "the focused row's indicator shows no arrow"
xd_pass "the focused row's indicator shows its arrow"

read -r x y w h <<<"$(xd_geometry part groupbybox)"
read -r iw ih <<<"$(xd_ink $((x + 4)) $((y + 4)) $((w - 8)) $((h - 8)))"
[ "${iw:-0}" -ge 40 ] || xd_fail "the group-by box shows no hint"
xd_pass "the group-by box shows its hint"

xd_click Close
xd_expect_exit 0
