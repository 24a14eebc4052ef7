#!/usr/bin/env bash
# Real-display test of the filter builder over a fake link: a click on the
# condition's item opens its list and Down, Return pick the second item; Right
# goes to the value, typing opens the editor with the digits and Return takes
# them; Insert adds a condition and Ctrl+Delete removes it again. The rows are
# checked, the screenshots stay in the artifact folder.
# Usage: filtercontrol.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

value=$(xd_colour value)
read -r fx fy fw fh <<<"$(xd_geometry control Filter)"

xd_click Item
xd_screenshot filter_item_list
xd_key Down Return
xd_key Right
xd_type 42
xd_key Return
xd_screenshot filter_value
xd_expect_colour_in "$fx" "$fy" "$fw" "$fh" "$value" "the value is drawn in the value font's colour"
xd_key Insert
xd_screenshot filter_inserted
xd_key ctrl+Delete
xd_screenshot filter_removed
xd_click Done
xd_expect_exit
xd_expect_lines received.txt "rows 2
row 1 item [Alter] operator [equals] values [42]"
