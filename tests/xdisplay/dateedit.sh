#!/usr/bin/env bash
# Real-display test of the date editor: a date typed and left by Tab becomes
# the value; F4 drops the calendar down on that month with the day selected,
# a click on another day takes it and closes the calendar; F4 again and Today
# take today's date; the values the form receives are checked. The
# screenshots stay in the artifact folder.
# Usage: dateedit.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

today=$(xd_geometry text today)
xd_screenshot start
xd_click Date
xd_type "05.03.2010"
xd_key Tab
xd_screenshot typed

# The calendar on March 2010 with the 5th selected; a click on the 20th.
xd_click Date
xd_key F4
xd_wait_file popup1.txt
sleep 0.5
xd_screenshot calendar
[ "$(sed -n 's/^text month //p' "$XD_OUT/popup1.txt")" = "01.03.2010" ] || xd_fail "the calendar shows the month of the value"
selection=$(sed -n 's/^colour selection //p' "$XD_OUT/popup1.txt")
read -r sx sy sw sh <<<"$(sed -n 's/^cell selected //p' "$XD_OUT/popup1.txt")"
xd_expect_colour_in "$((sx + 2))" "$((sy + 2))" "$((sw - 4))" "$((sh - 4))" "$selection" "the value's day is selected"
read -r cx cy cw ch <<<"$(sed -n 's/^cell 20 //p' "$XD_OUT/popup1.txt")"
xd_expect_no_colour_in "$((cx + 2))" "$((cy + 2))" "$((cw - 4))" "$((ch - 4))" "$selection" "the 20th is not selected yet"
xdotool mousemove --sync $((cx + cw / 2)) $((cy + ch / 2)) click 1 || xd_fail "click on the 20th"
sleep 0.5
xd_screenshot day_taken
xd_expect_no_colour_in "$((cx + 2))" "$((cy + 2))" "$((cw - 4))" "$((ch - 4))" "$selection" "the calendar closed"

# F4 again, then Today.
xd_key F4
xd_wait_file popup2.txt
sleep 0.5
xd_screenshot calendar_again
read -r tx ty tw th <<<"$(sed -n 's/^control Today //p' "$XD_OUT/popup2.txt")"
xdotool mousemove --sync $((tx + tw / 2)) $((ty + th / 2)) click 1 || xd_fail "click on Today"
sleep 0.5
xd_screenshot today_taken
xd_click Done
xd_expect_exit
xd_expect_lines received.txt "date 05.03.2010
date 20.03.2010
date $today"
