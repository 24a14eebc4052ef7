#!/usr/bin/env bash
# Real-display test of editor cells painted without a window of their own: the
# mouse over a cell's ellipsis button makes it hot, a press makes it pressed,
# dragging out of it shows it normal again and releasing there clicks nothing;
# a press and release on a button is a click of that cell. The screenshots of
# each step stay in the artifact folder for a person to look at.
# Usage: editcells.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

normal=$(xd_colour normal)
hot=$(xd_colour hot)
pressed=$(xd_colour pressed)
read -r bx by bw bh <<<"$(xd_geometry button 2)"
read -r cx cy cw ch <<<"$(xd_geometry cell 2)"
read -r ox oy ow oh <<<"$(xd_geometry button 1)"

xd_screenshot start
xd_expect_colour_in "$bx" "$by" "$bw" "$bh" "$normal" "a button away from the mouse shows its face"
xd_expect_no_colour_in "$bx" "$by" "$bw" "$bh" "$hot" "and nothing hot"

xdotool mousemove --sync $((bx + bw / 2)) $((by + bh / 2))
sleep 0.4
xd_screenshot hot
xd_expect_colour_in "$bx" "$by" "$bw" "$bh" "$hot" "the button under the mouse is hot"
xd_expect_no_colour_in "$ox" "$oy" "$ow" "$oh" "$hot" "the cell above is not"

xdotool mousedown 1
sleep 0.4
xd_screenshot pressed
xd_expect_colour_in "$bx" "$by" "$bw" "$bh" "$pressed" "pressed while the left button is down"

xdotool mousemove --sync $((cx + 20)) $((cy + ch / 2))
sleep 0.4
xd_screenshot dragged_out
xd_expect_no_colour_in "$bx" "$by" "$bw" "$bh" "$pressed" "dragged out of it: no longer pressed"
xd_expect_colour_in "$bx" "$by" "$bw" "$bh" "$normal" "but shown normal"
xdotool mouseup 1
sleep 0.3

read -r x y w h <<<"$(xd_geometry button 3)"
xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1
sleep 0.3
read -r x y w h <<<"$(xd_geometry button 0)"
xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1
xd_expect_lines received.txt "clicked 3
clicked 0"
xd_expect_exit
