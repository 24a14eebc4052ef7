#!/usr/bin/env bash
# Real-display test of the combo box and the popup edit on a form at the
# screen's bottom: F4 opens the combo box's list above the editor, a click on
# an item takes it, the size grip dragged up ends the list on a row boundary;
# the popup edit shows its hosted panel and its OK button closes it, the panel
# going back where it was. The screenshots stay in the artifact folder.
# Usage: combobox.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

highlight=$(xd_colour highlight)
panel=$(xd_colour panel)
read -r cx cy cw ch <<<"$(xd_geometry control Combo)"

# popup_line NAME: a line of what the last shown popup wrote.
popup_line() {
  xd_wait_file popup.txt
  local line
  line=$(grep -m1 "^$1 " "$XD_OUT/popup.txt") || xd_fail "popup.txt names no '$1'"
  echo "${line#"$1 "}"
}

xd_key F4
[ "$(popup_line above)" = yes ] || xd_fail "the list opened below an editor at the screen's bottom"
xd_pass "the list opens above the editor"
read -r lx ly lw lh <<<"$(popup_line list)"
row=$(popup_line row)
[ "$lh" -eq $((8 * row)) ] || xd_fail "the list is $lh px high, not 8 rows of $row"
xd_key Down
xd_screenshot combo_open
xd_expect_colour_in "$lx" "$ly" "$lw" "$row" "$highlight" "the first item is selected in the list"
xd_expect_no_colour_in "$lx" "$((ly + row))" "$lw" "$((lh - row))" "$highlight" "no other item is"
# The third item, clicked.
xdotool mousemove --sync $((lx + 20)) $((ly + 2 * row + row / 2)) click 1 || xd_fail "click on an item"
sleep 0.3
xd_screenshot combo_taken
xd_expect_colour_in "$((cx + 3))" "$((cy + 3))" "$((cw - 30))" "$((ch - 6))" 000000 "the editor shows the item taken"

# Open again and drag the grip up by two and a half rows. The keys go to the
# window under the pointer: it rests on the form.
rest_on_form() { xdotool mousemove --sync $((cx + 10)) $((cy - 30)) || xd_fail "pointer onto the form"; }
rest_on_form
rm -f "$XD_OUT/popup.txt"
xd_key F4
read -r gx gy gw gh <<<"$(popup_line grip)"
read -r px py pw ph <<<"$(popup_line popup)"
[ "$gy" -lt $((py + 4)) ] || xd_fail "the grip of a list above its editor is not at the top"
xdotool mousemove --sync $((gx + gw / 2)) $((gy + gh / 2)) mousedown 1 || xd_fail "press on the grip"
for step in 1 2 3 4 5; do
  xdotool mousemove --sync $((gx + gw / 2)) $((gy + gh / 2 - step * row / 2)) || xd_fail "drag"
  sleep 0.1
done
xdotool mouseup 1 || xd_fail "release of the grip"
sleep 0.3
xd_screenshot combo_resized
rest_on_form
xd_key Escape

# The popup edit: its panel in the popup, closed by its OK button.
xd_key Tab
rm -f "$XD_OUT/popup.txt"
xd_key F4
[ "$(popup_line hosted)" = yes ] || xd_fail "the panel is not in the popup"
read -r ox oy ow oh <<<"$(popup_line ok)"
read -r px py pw ph <<<"$(popup_line popup)"
xd_screenshot popup_open
xd_expect_colour_in "$px" "$py" "$pw" "$ph" "$panel" "the hosted panel shows in the popup"
xdotool mousemove --sync $((ox + ow / 2)) $((oy + oh / 2)) click 1 || xd_fail "click on OK"
sleep 0.5
xd_screenshot popup_closed
xd_expect_no_colour_in "$px" "$py" "$pw" "$ph" "$panel" "the popup and its panel are gone"
rest_on_form
xd_key Tab
xd_expect_exit
xd_expect_lines received.txt "combo closed 4 text [Item 3] rows 8 rest 0
combo closed 3 text [Item 3] rows 10 rest 0
popup closed 4 panel back yes visible no
combo [Item 3]"
