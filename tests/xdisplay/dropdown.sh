#!/usr/bin/env bash
# Real-display test of the drop-down roads: a click on the combo box's button
# opens its list and a second click closes it without opening it again; a
# click outside closes the list and still reaches the button it fell on;
# Alt+Down then Enter takes an item; typing opens the list and completes the
# text; pressing and releasing over a fixed list's text opens it and fires no
# click, taking an item fires one; a standard mask drops a letter without a
# beep and the next digit takes its place. The screenshots stay in the
# artifact folder.
# Usage: dropdown.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

window=$(xd_colour window)
highlight=$(xd_colour highlight)
read -r cx cy cw ch <<<"$(xd_geometry control Combo)"
read -r fx fy fw fh <<<"$(xd_geometry control Fixed)"
read -r mx my mw mh <<<"$(xd_geometry control Mask)"

# popup_line NAME: a line of what the last shown list wrote.
popup_line() {
  xd_wait_file popup.txt
  local line
  line=$(grep -m1 "^$1 " "$XD_OUT/popup.txt") || xd_fail "popup.txt names no '$1'"
  echo "${line#"$1 "}"
}
# The keys go to the window under the pointer: it rests on the form, beside the editors.
rest_on_form() { xdotool mousemove --sync $((cx + cw + 20)) $((cy + 60)) || xd_fail "pointer onto the form"; }
# A click on the button; the pointer may rest there already (a move with
# --sync to where it stands waits in vain), and it moves to it without one.
click_button() {
  xdotool mousemove $((cx + cw - 8)) $((cy + ch / 2)) || xd_fail "pointer onto the drop-down button"
  sleep 0.2
  xdotool click 1 || xd_fail "click on the drop-down button"
  sleep 0.5
}
# list_open WHAT / list_closed WHAT: the list's rows (inside its border) show
# the window colour / the form shows there again.
list_open() { xd_expect_colour_in "$lx" "$ly" "$lw" "$lh" "$window" "$1"; }
list_closed() { xd_expect_no_colour_in "$lx" "$((ly + 2))" "$lw" "$((lh - 4))" "$window" "$1"; }

# The button opens the list; a second click on it closes the list, which does
# not open again (the press that closes it must not count as a new opening).
click_button
read -r lx ly lw lh <<<"$(popup_line list)"
row=$(popup_line row)
wait_state shown 1 "the button opens the list"
xd_screenshot button_open
list_open "the open list shows its rows"
rm -f "$XD_OUT/popup.txt"
click_button
sleep 0.5
xd_screenshot button_closed
list_closed "a second click on the button closes the list"
[ ! -e "$XD_OUT/popup.txt" ] || xd_fail "the second click opened the list again"
wait_state shown 1 "the list did not open again"

# Open again; a click on the button beside it closes the list and clicks the button.
click_button
wait_state shown 2 "the button opens the list again"
xd_click Target
xd_screenshot outside_closed
list_closed "a click outside closes the list"
wait_state target 1 "the click outside reached the button it fell on"

# Alt+Down opens the list with the keys; Down Down moves its selection to the
# second item and Enter takes it.
xd_click Combo 10
rest_on_form
xd_key alt+Down
wait_state shown 3 "Alt+Down opens the list"
xd_screenshot alt_down
list_open "Alt+Down shows the list"
xd_key Down Down
xd_screenshot alt_down_selected
xd_expect_colour_in "$lx" "$((ly + row))" "$lw" "$row" "$highlight" "the second item is selected in the list"
xd_expect_no_colour_in "$lx" "$ly" "$lw" "$row" "$highlight" "the first item is not"
xd_key Return
wait_state text Berta "Enter takes the second item"
xd_screenshot alt_down_taken
list_closed "Enter closes the list"

# Typing into the closed editor opens the list and completes the text: "Ca"
# becomes "Carl", its completed part selected.
xd_key ctrl+a
xd_type "Ca"
wait_state shown 4 "typing opens the list"
wait_state text Carl "typing completes the text"
xd_screenshot typing
list_open "the typed letters show the list"
xd_expect_colour_in "$((cx + 2))" "$((cy + 2))" "$((cw - 22))" "$((ch - 4))" "$highlight" \
  "the completed part of the text is selected"
xd_key Return
wait_state text Carl "Enter keeps the completed item"

# The fixed list opens on a press into its text; the release over the text
# fires no click. A click on the list's second item takes it and fires one.
rm -f "$XD_OUT/popup.txt"
xdotool mousemove --sync $((fx + 20)) $((fy + fh / 2)) click 1 || xd_fail "click into the fixed list's text"
sleep 0.5
wait_state fixedshown 1 "a click into a fixed list's text opens its list"
read -r lx ly lw lh <<<"$(popup_line list)"
row=$(popup_line row)
xd_screenshot fixed_open
list_open "the fixed list shows its rows"
[ "$(state fixedclicks)" = 0 ] || xd_fail "the release over the fixed list's text fired OnClick"
xd_pass "the release over the fixed list's text fires no OnClick"
xdotool mousemove --sync $((lx + 20)) $((ly + row + row / 2)) click 1 || xd_fail "click on the fixed list's second item"
sleep 0.5
wait_state fixedtext Gelb "the clicked item is taken"
xd_screenshot fixed_taken
list_closed "taking an item closes the fixed list"
wait_state fixedclicks 1 "taking an item fires one click"

# The standard digit mask drops a typed letter without a beep.
xd_click Mask 10
rest_on_form
xd_type "1a2"
wait_state mask "12_" "the letter is dropped from the digits"
xd_screenshot mask
[ "$(state beeps)" = 0 ] || xd_fail "the dropped letter beeped"
xd_pass "the dropped letter is silent"
xd_expect_colour_in "$((mx + 2))" "$((my + 2))" "$((mw - 4))" "$((mh - 4))" 000000 "the mask editor shows its digits"
xd_type "3"
wait_state mask 123 "the next digit fills the last place"

xd_key Tab
xd_expect_exit
xd_expect_lines received.txt "combo shown
combo closed 0 []
combo shown
combo closed 0 []
target clicked
combo shown
combo closed 4 [Berta]
combo shown
combo closed 4 [Carl]
fixed shown
fixed click [Gelb]
fixed closed 4 [Gelb]
combo [Carl] fixed [Gelb] mask [123] beeps 0"
