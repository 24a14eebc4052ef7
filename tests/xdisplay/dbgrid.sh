#!/usr/bin/env bash
# Real-display test of the data-aware grid on a live query of an embedded
# Firebird table: a value typed into an empty cell is posted by Enter, a
# changed value by moving off the row, a record typed into the new-item row
# by leaving it, and the table then holds them. Screenshots: typed.png while
# the editor is open, newitem.png while the new record is typed, posted.png
# at the end.
# Usage: dbgrid.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

# cell ROW COLUMN: opens the cell's editor. A grid without the focus takes
# it with the first click; the second, later than a double click, edits.
cell() {
  local x y w h
  read -r x y w h <<<"$(xd_geometry cell "$1" "$2")"
  xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1 || xd_fail "click on cell $1 $2"
  sleep 0.8
  xdotool click 1 || xd_fail "click on cell $1 $2"
  sleep 0.4
}

xd_click Check
xd_expect_lines rows.txt "1|Äpfel|3
2|<null>|5
3|Birnen|7"
rm -f "$XD_OUT/rows.txt"

# The empty NAME of the second row: typed and posted with Enter.
cell 1 1
xd_type "Kürbis"
xd_screenshot typed
xd_key Return
# The MENGE of the first row: changed, then posted by moving off the row.
cell 0 2
xd_key ctrl+a BackSpace
xd_type "42"
xd_key Down
xd_click Check
xd_expect_lines rows.txt "1|Äpfel|42
2|Kürbis|5
3|Birnen|7"
rm -f "$XD_OUT/rows.txt"

# A new record typed into the new-item row, posted when the row is left.
read -r x y w h <<<"$(xd_geometry control NewItemRow)"
read -r cx cy cw ch <<<"$(xd_geometry cell 0 0)"
xdotool mousemove --sync $((cx + cw / 2)) $((y + h / 2)) click 1 || xd_fail "click on the new-item row"
sleep 0.8
xdotool click 1 || xd_fail "click on the new-item row"
sleep 0.4
xd_type "4"
xd_key Tab
xd_type "Quitte"
xd_key Tab
xd_type "9"
xd_screenshot newitem
xd_key Return
xd_key Down
xd_screenshot posted
xd_click Check
xd_expect_lines rows.txt "1|Äpfel|42
2|Kürbis|5
3|Birnen|7
4|Quitte|9"

xd_click Close
xd_expect_exit 0
