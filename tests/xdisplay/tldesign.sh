#!/usr/bin/env bash
# Real-display test of the tree list link's design window: a button opens it;
# its sample draws the band in the link's flat look;
# a click clears the grid lines, a click on the "Colors" tab and on the draw
# mode combo and its second entry choose the odd/even mode; the sample
# is framed in the grid line colour; Return closes the window with OK and the link keeps
# what was chosen.
# Usage: tldesign.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

xd_click Gestalten
wait_state open 1 "the design window opened"
sleep 0.5
xd_screenshot opened
read -r x y w h <<<"$(state pbxPreview)"
xd_expect_pixel "$x" "$y" 000000 "the sample is framed in the grid line colour"
# Inside the frame and the sample's own border, the band "Item Data" begins
# with the flat frame the link prints it with, in the grid line colour.
xd_expect_pixel $((x + 2)) $((y + 2)) 000000 "the band is framed flat in the grid line colour"
xd_expect_pixel $((x + 3)) $((y + 3)) D4D0C8 "inside the frame the band colour"

click_state chbxShowGrid 6
wait_state grid 0 "a click on Grid Lines clears them in the link"

click_state pages 80 10
wait_state page tshColors "a click on the tab shows the colours"
click_state cbxDrawMode 20
sleep 0.3
xd_screenshot dropped_down
read -r x y w h <<<"$(state cbxDrawMode)"
xd_expect_colour_in $((x + 24)) $((y + h + 2)) $((w - 30)) 50 000000 "the drop-down list shows its entries' texts"
xdotool mousemove --sync $((x + 30)) $((y + h + 18 + 9)) click 1
wait_state drawmode 1 "a click on the second entry of the dropped-down combo chooses odd/even rows"
sleep 0.3
xd_screenshot odd_even
xd_key Return
wait_state open 0 "Return closes the window through its default button OK"

wait_state result 1 "the link heard OK"
[ "$(state drawmode)" = 1 ] || xd_fail "the link lost the draw mode"
[ "$(state grid)" = 0 ] || xd_fail "the link lost the grid lines setting"
xd_pass "the link keeps what the window set"
xd_screenshot closed
