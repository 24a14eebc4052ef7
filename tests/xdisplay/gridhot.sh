#!/usr/bin/env bash
# Real-display test of the table view's cells under the mouse: the button of
# a cell's editor turns hot while the mouse is over it and back to normal
# when the mouse leaves, and a name too long for its cell shows whole in the
# cell's hint. The program reports the buttons' states and the hint shown;
# screenshots of each step are kept.
# Usage: gridhot.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

# A pixel inside a button's face, beside its dots.
face() {
  local x y w h
  read -r x y w h <<<"$(xd_geometry button "$1")"
  echo "$((x + 2)) $((y + 2))"
}
wait_state "button 1" normal "a button away from the mouse is normal"
xd_screenshot start
read -r f1x f1y <<<"$(face 1)"
read -r f2x f2y <<<"$(face 2)"
normal1=$(xd_pixel "$f1x" "$f1y")
normal2=$(xd_pixel "$f2x" "$f2y")
read -r bx by <<<"$(xd_centre button 1)"
xdotool mousemove --sync "$bx" "$by"
sleep 0.3
xdotool mousemove --sync "$((bx + 1))" "$by"
wait_state "button 1" hot "the button under the mouse is hot"
wait_state "button 2" normal "the next row's button stays normal"
sleep 0.3
xd_screenshot over_button
[ "$(xd_pixel "$f1x" "$f1y")" != "$normal1" ] || xd_fail "the hot button's face still shows $normal1"
xd_pass "the hot button's face changes colour on the screen"
xd_expect_pixel "$f2x" "$f2y" "$normal2" "the next row's button keeps its face"
read -r cx cy <<<"$(xd_centre cell 21)"
read -r x y w h <<<"$(xd_geometry cell 21)"
xdotool mousemove --sync "$((x + 5))" "$cy"
sleep 0.3
xdotool mousemove --sync "$((x + 6))" "$cy"
wait_state "button 1" normal "the button is normal again when the mouse leaves its cell"
sleep 0.3
xd_screenshot left_button
xd_expect_pixel "$f1x" "$f1y" "$normal1" "and its face is as before on the screen"

read -r x y w h <<<"$(xd_geometry cell 00)"
xdotool mousemove --sync "$((x + 20))" "$((y + h / 2))"
sleep 0.3
xdotool mousemove --sync "$((x + 22))" "$((y + h / 2))"
wait_state hint "Ein viel zu langer Name für die Spalte" "a name cut off in its cell shows whole in its hint"
xd_screenshot hint
read -r x y w h <<<"$(xd_geometry cell 10)"
xdotool mousemove --sync "$((x + 20))" "$((y + h / 2))"
sleep 0.3
xdotool mousemove --sync "$((x + 22))" "$((y + h / 2))"
wait_state hint - "a name that fits shows no hint"

xd_click Close
xd_expect_exit 0
