#!/usr/bin/env bash
# Real-display test of the calculator editor: a click on its button opens the
# calculator under it; clicks on the calculator's buttons compute 7 + 8 into
# the editor's text, a press dragged off its button does nothing, Enter closes
# the popup; a second opening divides by zero and closing on "Error" leaves 0.
# The screenshots stay in the artifact folder.
# Usage: calc.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

# calc_button VALUE: the screen rectangle of a calculator button (x y w h).
calc_button() {
  local line
  line=$(grep -m1 "^button $1 " "$XD_OUT/popup.txt") || xd_fail "popup.txt names no button $1"
  echo "${line#"button $1 "}"
}
calc_click() {
  local x y w h
  read -r x y w h <<<"$(calc_button "$1")"
  xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1 || xd_fail "click on calculator button $1"
  sleep 0.2
}
calc_open() {
  rm -f "$XD_OUT/popup.txt"
  read -r ex ey ew eh <<<"$(xd_geometry control Edit)"
  xdotool mousemove --sync $((ex + ew - 6)) $((ey + eh / 2)) click 1 || xd_fail "click on the drop-down button"
  xd_wait_file popup.txt
  sleep 0.3
}

calc_open
read -r cx cy cw ch <<<"$(grep -m1 '^calculator ' "$XD_OUT/popup.txt" | cut -d' ' -f2-)"
[ "$cy" -ge "$((ey + eh - 2))" ] || xd_fail "the calculator opens under the editor (top $cy, editor bottom $((ey + eh)))"
xd_screenshot opened
face=$(grep -m1 '^colour face ' "$XD_OUT/popup.txt" | cut -d' ' -f3)
digit=$(grep -m1 '^colour digit ' "$XD_OUT/popup.txt" | cut -d' ' -f3)
read -r sx sy sw sh <<<"$(calc_button 14)"
xd_expect_colour_in "$sx" "$sy" "$sw" "$sh" "$digit" "the 7 shows its blue caption"
xd_expect_colour_in "$cx" "$cy" "$cw" "$ch" "$face" "the calculator shows its face colour"

calc_click 14   # 7
calc_click 22   # +
# A press on 9 dragged off its button and released elsewhere does nothing.
read -r nx ny nw nh <<<"$(calc_button 16)"
xdotool mousemove --sync $((nx + nw / 2)) $((ny + nh / 2)) mousedown 1 || xd_fail "press on 9"
sleep 0.2
xdotool mousemove --sync $((nx + nw / 2)) $((ny - 30)) mouseup 1 || xd_fail "release off 9"
sleep 0.2
calc_click 15   # 8
calc_click 26   # =
xd_screenshot computed
xd_key Return
sleep 0.3
xd_screenshot closed

# Dividing by zero shows "Error"; closing the popup then makes the value 0.
calc_open
calc_click 12   # 5
calc_click 19   # /
calc_click 7    # 0
calc_click 26   # =
xd_screenshot error
xd_key alt+Down
sleep 0.3
xd_click Done
xd_expect_exit
xd_expect_lines received.txt "closed 4 15
value 0
closed 2 0"
