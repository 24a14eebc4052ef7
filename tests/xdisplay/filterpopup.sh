#!/usr/bin/env bash
# Real-display test of a column's filter popup: a click on the filter button
# of the column header drops the list of the column's values down, a click
# on a value checks it and filters the view by it at once, which the program
# reports with the rows it shows; Escape closes the popup and enters the
# filter into the history; the popup dropped again shows the value checked,
# and "(All)" closes it and takes the filter away.
# Screenshots of each step are kept.
# Usage: filterpopup.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

xd_wait_file state.txt
xd_screenshot start
wait_state rows "Berg Anger Cramer Anger Dorn Berg" "all six records show"
wait_state popup closed "no popup before the click"

read -r bx by bw bh <<<"$(xd_geometry button)"
xdotool mousemove --sync $((bx + bw / 2)) $((by + bh / 2)) click 1
wait_state popup open "a click on the filter button drops the popup down"
sleep 0.3
xd_screenshot dropped
read -r ax ay aw ah <<<"$(state "entry Anger")"
read -r hx hy hw hh <<<"$(xd_geometry header)"
[ "$ay" -gt $((hy + hh - 1)) ] || xd_fail "the list ($ay) does not lie below the header ($hy + $hh)"
xd_pass "the list lies below the column header"
xd_expect_colour_in "$ax" "$ay" "$aw" "$ah" 000000 "the entry Anger shows its text"

# The column filters by several values at once: a click checks a value and
# filters at once, the popup staying open; closing it enters the filter into
# the history.
read -r cx cy <<<"$(state_centre "entry Cramer")"
xdotool mousemove --sync "$cx" "$cy"
sleep 0.2
xdotool click 1
wait_state rows "Cramer" "checking a value filters the view by it at once"
wait_state popup open "and the popup stays open"
wait_state history 0 "nothing enters the history while it is open"
sleep 0.3
xd_screenshot checked
read -r cx cy cw ch <<<"$(state "entry Cramer")"
xd_expect_colour_in "$cx" "$cy" "$cw" "$ch" "$(xd_colour highlight)" "the checked value looks selected"
xd_key Escape
wait_state popup closed "Escape closes the popup"
wait_state rows "Cramer" "the filter stays"
wait_state history 1 "closing after a change enters the filter into the history once"
sleep 0.3
xd_screenshot chosen

xdotool mousemove --sync $((bx + bw / 2)) $((by + bh / 2)) click 1
wait_state popup open "the popup drops down again"
sleep 0.3
xd_screenshot again
read -r cx cy cw ch <<<"$(state "entry Cramer")"
xd_expect_colour_in "$cx" "$cy" "$cw" "$ch" "$(xd_colour highlight)" "the chosen value is still checked"
read -r cx cy <<<"$(state_centre "entry (All)")"
xdotool mousemove --sync "$cx" "$cy"
sleep 0.2
xdotool click 1
wait_state popup closed "(All) closes the popup"
wait_state rows "Berg Anger Cramer Anger Dorn Berg" "and takes the filter away"
xd_screenshot all

xd_click Close
xd_expect_exit 0
