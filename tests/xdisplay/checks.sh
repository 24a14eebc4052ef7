#!/usr/bin/env bash
# Real-display test of the check editors: a click on the check box checks it
# and draws its mark, the space key unchecks it; a click on a check of the
# check list box and the space key on its focused item change the list's
# value; a click on a radio button and the arrow keys select the items of the
# radio group; the drop-down part of a button opens its menu by a click and by
# Alt+Down, its other part clicks. The screenshots stay in the artifact folder.
# Usage: checks.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

mark=$(xd_colour mark)
read -r ax ay aw ah <<<"$(xd_geometry checkarea)"

xd_screenshot start
xd_expect_no_colour_in "$((ax + 3))" "$((ay + 3))" "$((aw - 6))" "$((ah - 6))" "$mark" "an unchecked box shows no mark"
xd_click Box 8 10
xd_screenshot checked
xd_expect_colour_in "$((ax + 3))" "$((ay + 3))" "$((aw - 6))" "$((ah - 6))" "$mark" "the clicked box shows its mark"
xd_key space
xd_screenshot unchecked
xd_expect_no_colour_in "$((ax + 3))" "$((ay + 3))" "$((aw - 6))" "$((ah - 6))" "$mark" "the space key took the mark away"

# The list: a click on the second item's check, then the space key on the focused item.
read -r lx ly lw lh <<<"$(xd_geometry listcheck 1)"
xdotool mousemove --sync $((lx + lw / 2)) $((ly + lh / 2)) click 1 || xd_fail "click on a list check"
sleep 0.3
xd_screenshot list_checked
xd_expect_colour_in "$((lx + 2))" "$((ly + 2))" "$((lw - 4))" "$((lh - 4))" "$mark" "the list item's check shows its mark"
xd_key space
xd_key Down
xd_key space

# The radio group: a click on the third button, then Up selects the second.
read -r rx ry rw rh <<<"$(xd_geometry radio 2)"
xdotool mousemove --sync $((rx + 6)) $((ry + rh / 2)) click 1 || xd_fail "click on a radio button"
sleep 0.3
xd_key Up
xd_screenshot radio

# The drop-down button: its menu by a click on the right part, an item taken by the keys.
read -r mx my mw mh <<<"$(xd_geometry control More)"
xdotool mousemove --sync $((mx + mw - 7)) $((my + mh / 2)) click 1 || xd_fail "click on the drop-down part"
sleep 0.5
xd_screenshot menu_open
xd_expect_colour_in "$mx" "$((my + mh))" 80 40 000000 "the menu shows under the button"
xd_key Down
xd_key Return
sleep 0.3
xd_key alt+Down
sleep 0.5
xd_screenshot menu_by_key
xd_key Escape
sleep 0.3
xd_click More 20 12
xd_click Done
xd_expect_exit
xd_expect_lines received.txt "check 1
check 0
list 0100
list 0000
list 0010
radio Blau
radio Grün
menu Eins
button Mehr"
