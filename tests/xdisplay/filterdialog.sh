#!/usr/bin/env bash
# Real-display test of the custom filter dialog opened over a filter builder:
# "Filtern" opens it for the string column Name with "like" chosen and the
# wildcard hints shown; "M%" is typed as the first value, OR clicked, "equals"
# picked from the second operator list by keys and "Otto" typed as the second
# value; OK writes the OR pair into the link's filter, which the builder then
# shows. The screenshots stay in the artifact folder.
# Usage: filterdialog.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1" custom

xd_click Filtern
wait_title "Custom Filter" "the custom filter dialog"
wait_state_named ok "the dialog's controls"
wait_state hint 1 "a string column opens with like and its wildcard hints"
xd_screenshot custom_opened
click_state edit1
xd_type "M%"
click_state or
click_state op2
xd_screenshot custom_operator_list
xd_key Down Return
click_state edit2
xd_type "Otto"
xd_screenshot custom_filled
read -r dx dy dw dh <<<"$(state dialog)"
xd_expect_colour_in "$dx" "$dy" "$dw" "$dh" 000000 "the dialog's texts are drawn"
click_state ok
wait_no_title "Custom Filter" "the custom filter dialog"
xd_screenshot custom_closed
xd_expect_lines received.txt "answer OK
filter ((FELD0 LIKE 'M%') OR (FELD0 = 'Otto'))
rows 4"
xd_click Done
xd_expect_exit
