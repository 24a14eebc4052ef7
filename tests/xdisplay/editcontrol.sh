#!/usr/bin/env bash
# Real-display test of the edit control: a click on its ellipsis button and on
# its default button, and Ctrl+Enter, each reach OnButtonClick; a button held
# down shows pressed; a refused text keeps the focus in the editor and shows
# its message, and a valid one leaves; in modal dialogs the editor holds no
# cancel and validates silently at a close with a result. The screenshots stay
# in the artifact folder.
# Usage: editcontrol.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

pressed=$(xd_colour pressed)
read -r ax ay aw ah <<<"$(xd_geometry button 0)"
read -r bx by bw bh <<<"$(xd_geometry button 1)"
read -r fx fy <<<"$(xd_geometry pixel face)"

xd_screenshot start
xd_expect_no_colour_in "$ax" "$ay" "$aw" "$ah" "$pressed" "no button is pressed at the start"

xdotool mousemove --sync $((ax + aw / 2)) $((ay + ah / 2))
sleep 0.3
xdotool mousedown 1
sleep 0.4
xd_screenshot pressed
xd_expect_pixel "$fx" "$fy" "$pressed" "the ellipsis button's face shows pressed while held"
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

# A refused text: leaving with Tab shows the message and the editor keeps the focus.
xd_click Text
xd_type "falsch"
xd_key Tab
wait_title xeditcontrol_form "message of the refused text"
xd_screenshot refused
xd_pass "the refused text's message shows (screenshot $XD_SHOT)"
xd_key Return
wait_no_title xeditcontrol_form "message of the refused text"
# The editor still has the focus, its text selected: typing replaces it.
xd_type "gut"
xd_screenshot corrected
xd_key Tab
# Modal dialogs with such an editor: Escape cancels the first although its
# text is refused; Return closes the second with a refused text and the third
# with a valid one, each validated silently once hidden.
wait_title "Korvada Dialog 1" "the first dialog"
xd_type "falsch"
xd_screenshot dialog_refused_text
xd_key Escape
wait_title "Korvada Dialog 2" "the second dialog"
xd_type "falsch"
xd_key Return
wait_title "Korvada Dialog 3" "the third dialog"
xd_type "gut"
xd_key Return
xd_expect_exit
xd_expect_lines received.txt "clicked 0
clicked 1
clicked 1
text f
text fa
text fal
text fals
text falsc
text falsch
text g
text gu
text gut
left with gut
dialog 1 cancelled
dialog 2 validated falsch once hidden
dialog 2 OK
dialog 3 validated gut once hidden
dialog 3 OK"
if grep -q "MouseTrackingTimerList" "$XD_OUT/program.log"; then
  xd_fail "the program warned at shut-down: $(grep MouseTrackingTimerList "$XD_OUT/program.log")"
fi
xd_pass "the program shut down without warnings of mouse tracking"
