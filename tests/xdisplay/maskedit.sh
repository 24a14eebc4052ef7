#!/usr/bin/env bash
# Real-display test of the mask editor: digits typed into a standard phone
# mask pass over its literals and Home puts the overwrite block on the first
# position; a code mask inserts its closing literal, refuses a letter with a
# beep and takes the digit and its literal back together with Backspace; a
# plain regular expression refuses a letter too. The screenshots stay in the
# artifact folder.
# Usage: maskedit.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

highlight=$(xd_colour highlight)
read -r px py pw ph <<<"$(xd_geometry control Phone)"

xd_type "123456"
xd_key Home
xd_screenshot phone
xd_expect_colour_in "$px" "$py" "$pw" "$ph" "$highlight" "the overwrite block stands in the focused phone editor"
xd_key Tab
xd_type "12a3"
xd_key BackSpace
xd_type "4"
xd_screenshot code
xd_expect_no_colour_in "$px" "$py" "$pw" "$ph" "$highlight" "the phone editor without the focus shows no block"
xd_expect_colour_in "$((px + 3))" "$((py + 3))" "$((pw - 6))" "$((ph - 6))" 000000 "the phone editor shows its value"
xd_key Tab
xd_type "4x2"
xd_key Tab
xd_expect_exit
xd_expect_lines received.txt "phone [123456] value [123456]
code [(124)] value [(124)]
number [42] value [42]
beeps 2"
