#!/usr/bin/env bash
# Real-display test of the edit control: a click on its ellipsis button and on
# its default button, and Ctrl+Enter, each reach OnButtonClick; a button held
# down shows pressed. The screenshots stay in the artifact folder.
# Usage: editcontrol.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

pressed=$(xd_colour pressed)
read -r ax ay aw ah <<<"$(xd_geometry button 0)"
read -r bx by bw bh <<<"$(xd_geometry button 1)"

xd_screenshot start
xd_expect_no_colour_in "$ax" "$ay" "$aw" "$ah" "$pressed" "no button is pressed at the start"

xdotool mousemove --sync $((ax + aw / 2)) $((ay + ah / 2))
sleep 0.3
xdotool mousedown 1
sleep 0.4
xd_screenshot pressed
xd_expect_colour_in "$ax" "$ay" "$aw" "$ah" "$pressed" "the ellipsis button shows pressed while held"
xd_expect_no_colour_in "$bx" "$by" "$bw" "$bh" "$pressed" "the default button does not"
xdotool mouseup 1
sleep 0.3
xd_screenshot released
xdotool mousemove --sync $((bx + bw / 2)) $((by + bh / 2)) click 1
sleep 0.3
xd_key ctrl+Return
xd_expect_lines received.txt "clicked 0
clicked 1
clicked 1"
xd_expect_exit
