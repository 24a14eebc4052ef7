#!/usr/bin/env bash
# Real-display test of in-place editing in the table view: a click on a cell
# opens its editor over the cell, typed text replaces the value, Enter posts
# it into the record and takes the editor away; typing on a focused cell
# opens the editor with the character, Escape drops what was typed. The
# program reports the records' values; screenshots of each step are kept.
# Usage: gridedit.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

xd_screenshot start
read -r cx cy <<<"$(xd_centre cell 11)"
xdotool mousemove --sync "$cx" "$cy" click 1
sleep 0.5
xd_screenshot clicked
wait_state editing Wert "a click on the second record's value opens its editor"
read -r ex ey ew eh <<<"$(state editor)"
read -r x y w h <<<"$(xd_geometry cell 11)"
[ "$ex" -ge "$x" ] && [ "$ey" -ge "$y" ] && [ $((ex + ew)) -le $((x + w)) ] && [ $((ey + eh)) -le $((y + h)) ] ||
  xd_fail "the editor ($ex $ey $ew $eh) does not lie in its cell ($x $y $w $h)"
xd_pass "the editor lies over its cell"

xdotool key --delay 40 ctrl+a
xd_type "Neu"
xd_screenshot typed
wait_state "value 1" "P2|w2" "nothing reaches the record while typing"
xd_key Return
xd_screenshot posted
wait_state "value 1" "P2|Neu" "Enter posts the typed value into the record"
wait_state editing - "and the editor goes"
xd_expect_colour_in "$x" "$y" "$w" "$h" "$(xd_colour window)" "the cell paints itself again"

read -r cx cy <<<"$(xd_centre cell 20)"
xdotool mousemove --sync "$cx" "$cy" click 1
sleep 0.4
xd_key Escape
wait_state editing - "Escape in a cell not typed into closes its editor"
xd_type "x"
xd_screenshot typed_on_cell
wait_state editing Name "a character typed on the focused cell opens its editor"
xd_key Escape
xd_screenshot escaped
wait_state editing - "Escape drops what was typed"
wait_state "value 2" "P3|w3" "and the record keeps its value"

xd_click Close
xd_expect_exit 0
