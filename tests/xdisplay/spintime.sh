#!/usr/bin/env bash
# Real-display test of the spin and time editors: the increment above the
# decrement in a column, held by the mouse: it is painted pressed, steps at
# once and repeats while held (after 400 ms, then every 100 ms), and is no
# longer pressed once released; a spin key held on the editor with its
# buttons side by side paints its fast button pressed; a time typed into the
# time editor and its minute spun by the Up key. The values the form ends
# with are checked. The screenshots stay in the artifact folder.
# Usage: spintime.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

pressed=$(xd_colour pressed)
read -r ux uy uw uh <<<"$(xd_geometry button Spin 1)"
read -r dx dy dw dh <<<"$(xd_geometry button Spin 0)"
xd_screenshot start
[ "$ux" -eq "$dx" ] && [ "$uy" -lt "$dy" ] && [ "$uw" -eq "$dw" ] ||
  xd_fail "the increment does not stand above the decrement in one column"
xd_pass "the increment stands above the decrement in one column"
xd_expect_no_colour_in "$ux" "$uy" "$uw" "$uh" "$pressed" "no button is pressed at the start"

# The increment held by the mouse for a little more than a second.
xdotool mousemove --sync $((ux + uw / 2)) $((uy + uh / 2)) mousedown 1 || xd_fail "pressing the increment"
sleep 1.2
xd_screenshot held
xd_expect_colour_in $((ux + 1)) $((uy + 1)) $((uw - 2)) $((uh - 2)) "$pressed" "the held increment is painted pressed"
xd_expect_no_colour_in "$dx" "$dy" "$dw" "$dh" "$pressed" "the decrement under it is not"
xdotool mouseup 1 || xd_fail "releasing the increment"
sleep 0.5
xd_screenshot released
xd_expect_no_colour_in "$ux" "$uy" "$uw" "$uh" "$pressed" "the released increment is no longer pressed"

# Page Up held on the editor with its buttons side by side: the fast increment, the rightmost, is pressed.
read -r fx fy fw fh <<<"$(xd_geometry button Wide 3)"
read -r wx wy ww wh <<<"$(xd_geometry control Wide)"
xdotool mousemove --sync $((wx + 10)) $((wy + wh / 2)) click 1 || xd_fail "click into the wide editor"
sleep 0.3
xdotool keydown Prior || xd_fail "holding Page Up"
sleep 0.2
xd_screenshot key_held
xdotool keyup Prior || xd_fail "releasing Page Up"
xd_expect_colour_in $((fx + 1)) $((fy + 1)) $((fw - 2)) $((fh - 2)) "$pressed" "the fast increment held by Page Up is painted pressed"
sleep 0.3
xd_screenshot key_released
xd_expect_no_colour_in "$fx" "$fy" "$fw" "$fh" "$pressed" "released, it is no longer pressed"

# The time: 11:45 typed from the start, then the minute spun up once.
read -r tx ty tw th <<<"$(xd_geometry control Time)"
xdotool mousemove --sync $((tx + 10)) $((ty + th / 2)) click 1 || xd_fail "click into the time editor"
sleep 0.3
xd_key Home
xd_type "1145"
xd_key Left
xd_key Up
xd_screenshot time
xd_click Done
xd_expect_exit

xd_wait_file received.txt
spin=$(sed -n 's/^spin //p' "$XD_OUT/received.txt")
# One step at once, one after 400 ms, then one every 100 ms: about 10 in 1.2 s.
[ "$spin" -ge 6 ] && [ "$spin" -le 14 ] || xd_fail "the held increment stepped to $spin, not about 10"
xd_pass "the held increment repeated to $spin"
wide=$(sed -n 's/^wide //p' "$XD_OUT/received.txt")
[ "$wide" -ge 10 ] && [ $((wide % 10)) -eq 0 ] || xd_fail "Page Up stepped the wide editor to $wide"
xd_pass "Page Up stepped the wide editor by tens to $wide"
grep -qx "time 11:46:00 11:46:00" "$XD_OUT/received.txt" || xd_fail "the time editor ended with '$(grep time "$XD_OUT/received.txt")'"
xd_pass "the time editor holds 11:46:00"
