#!/usr/bin/env bash
# Real-display test of the table view's quick customization: a click on the
# indicator's header drops the columns popup down under it, listing Name and
# Wert checked; a click on Wert's check hides its column (its header goes from
# the screen, background where it stood, and the view tells of it) while the
# popup stays open, a second click on the same check shows it again, and
# Escape closes the popup. The program reports the shown columns, the events
# and the popup's entries; screenshots of each step are kept.
# Usage: quickcustomization.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

xd_wait_file state.txt
wait_state shown "Name Wert" "the view shows both columns"
wait_state popup 0 "no popup shows yet"
xd_screenshot start
face=$(xd_colour face)
text=$(xd_colour text)
read -r wx wy ww wh <<<"$(state 'header 1')"
xd_expect_pixel $((wx + ww / 2)) $((wy + 2)) "$face" "Wert's header shows its face"
xd_expect_colour_in $((wx + 2)) "$wy" 40 "$wh" 000000 "and its caption"

read -r ix iy iw ih <<<"$(xd_geometry place indicator)"
xdotool mousemove --sync $((ix + iw / 2)) $((iy + ih / 2)) click 1
sleep 0.4
wait_state popup 1 "a click on the indicator's header opens the columns popup"
xd_screenshot popup_open
read -r ex ey ew eh <<<"$(state 'entry 0')"
[ "$ey" -ge $((iy + ih)) ] || xd_fail "the popup's first entry ($ey) is not below the indicator's header ($((iy + ih)))"
xd_pass "the popup lies under the indicator's header"
for i in 0 1; do
  read -r cx cy cw ch <<<"$(state "check $i")"
  xd_expect_colour_in "$cx" "$cy" "$cw" "$ch" "$text" "entry $i shows its check mark"
  read -r ex ey ew eh <<<"$(state "entry $i")"
  xd_expect_colour_in $((cx + cw + 2)) "$ey" $((ew - cw - 4)) "$eh" "$text" "entry $i shows its caption"
done

click_state "check 1"
wait_state shown "Name" "a click on Wert's check hides its column"
wait_state told "Wert" "the view tells that Wert changed"
wait_state popup 1 "the popup stays open"
sleep 0.3
xd_screenshot hidden
read -r cx cy cw ch <<<"$(state 'check 1')"
xd_expect_no_colour_in $((cx + 2)) $((cy + 2)) $((cw - 4)) $((ch - 4)) "$text" "Wert's check mark is gone"
xd_expect_no_colour_in $((wx + 2)) "$wy" 40 "$wh" 000000 "Wert's caption is gone from the header"
xd_expect_no_colour_in $((wx + 2)) $((wy + 1)) $((ww - 4)) $((wh - 2)) "$face" "and its face: background where it stood"

click_state "check 1"
wait_state shown "Name Wert" "a second click on the same check shows Wert again"
wait_state told "Wert Wert" "and the view tells of it"
sleep 0.3
xd_screenshot shown_again
read -r cx cy cw ch <<<"$(state 'check 1')"
xd_expect_colour_in "$cx" "$cy" "$cw" "$ch" "$text" "Wert's check mark is back"
xd_expect_pixel $((wx + ww / 2)) $((wy + 2)) "$face" "Wert's header shows its face again"
xd_expect_colour_in $((wx + 2)) "$wy" 40 "$wh" 000000 "and its caption"

xd_key Escape
wait_state popup 0 "Escape closes the popup"
wait_state shown "Name Wert" "the columns stay as they are"

xd_click Close
xd_expect_exit 0
