#!/usr/bin/env bash
# Real-display test of the editors' container and popup: hovering over the
# container shows its hot frame, typing reaches the edit it hosts, the button
# opens a focus-capturing popup below it whose edit takes the keyboard, and a
# click outside closes the popup and still reaches its target; screenshots of
# each step are kept.
# Usage: container.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

read -r cx cy cw ch <<<"$(xd_geometry control Container)"
# The frame is drawn one pixel in; the outer ring is the form's.
frame_x=$((cx + cw / 2)) frame_y=$((cy + 1))

xdotool mousemove --sync $((cx + cw + 150)) $((cy + 120))
sleep 0.4
xd_screenshot start
xd_expect_pixel "$frame_x" "$frame_y" "$(xd_colour Frame)" "the container's frame at rest"
xd_expect_pixel "$frame_x" "$cy" "$(xd_colour Parent)" "the outer ring belongs to the form"

xdotool mousemove --sync $((cx + 8)) $((cy + ch / 2))
sleep 0.5
xd_screenshot hot
xd_expect_pixel "$frame_x" "$frame_y" "$(xd_colour HotFrame)" "hovering shows the hot frame"

xd_click Edit
xd_type "Grüße"
wait_state edit "Grüße" "typing reaches the edit in the container"

xd_click Open
wait_state popup 1 "the button opened the popup"
read -r px py pw ph <<<"$(xd_geometry popup area)"
xd_screenshot popup
xd_expect_colour_in "$px" "$py" "$pw" "$ph" "$(xd_colour Popup)" "the popup shows below the container"
xd_type "xy"
wait_state popupedit "xy" "the focus-capturing popup's edit takes the keyboard"
[ "$(state edit)" = "Grüße" ] || xd_fail "the container's edit changed while the popup was open: $(state edit)"

xd_click Target
wait_state popup 0 "a click outside closed the popup"
wait_state target 1 "the click outside still reached its target"
sleep 0.3
xd_screenshot closed
xd_expect_no_colour_in "$px" "$py" "$pw" "$ph" "$(xd_colour Popup)" "the popup is gone from the screen"

xd_click Close
xd_expect_exit 0
