#!/usr/bin/env bash
# Real-display test of the print dialog's style panel: "Print Styles" opens
# the panel below the dialog's groups, its rows show each style's glyph (a
# white page framed in black) before the caption, the current one on the
# highlight; a click on the second row makes it the current style and Cancel
# becomes Close, which keeps that style. Screenshots of each step are kept.
# Usage: printstyles.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

state() { sed -n "s/^$1 //p" "$XD_OUT/state.txt"; }
wait_state() {
  local n=0
  until [ "$(state "$1")" = "$2" ]; do
    n=$((n + 1))
    [ $n -gt 50 ] && xd_fail "$1 stayed '$(state "$1")', expected '$2': $(cat "$XD_OUT/state.txt")"
    sleep 0.1
  done
}
xd_wait_file state.txt
xd_screenshot dialog
[ "$(state panel)" = 0 ] || xd_fail "the style panel shows before it is asked for"

xd_click btnPageSetup
wait_state panel 1
# The rows' places are written once the panel shows.
n=0
until grep -q '^control Style1 ' "$XD_OUT/geometry.txt"; do
  n=$((n + 1))
  [ $n -gt 50 ] && xd_fail "no style rows in geometry.txt"
  sleep 0.1
done
sleep 0.3
xd_screenshot panel_open
read -r x y w h <<<"$(xd_geometry control Style0)"
# The glyph cell: the page's black frame and white inside, on the highlight of the current row.
xd_expect_colour_in "$((x + 1))" "$((y + 1))" 32 32 "$(xd_colour WindowText)" "the first row's glyph frame"
xd_expect_colour_in "$((x + 12))" "$((y + 12))" 8 8 FFFFFF "the first row's glyph page"
xd_expect_colour_in "$((x + 40))" "$((y + 2))" "$((w - 44))" 4 "$(xd_colour Highlight)" "the current row on the highlight"
read -r x1 y1 w1 h1 <<<"$(xd_geometry control Style1)"
xd_expect_colour_in "$((x1 + 40))" "$((y1 + 2))" "$((w1 - 44))" 4 "$(xd_colour Window)" "the other row on the window colour"
xd_pass "the panel shows both styles with their glyphs"

xd_click Style1
wait_state current Querformat
wait_state cancel Close
xd_screenshot second_chosen
read -r x1 y1 w1 h1 <<<"$(xd_geometry control Style1)"
xd_expect_colour_in "$((x1 + 40))" "$((y1 + 2))" "$((w1 - 44))" 4 "$(xd_colour Highlight)" "the chosen row on the highlight"
xd_pass "a click on the second row made it the current style and Cancel reads Close"

xd_click btnCancel
xd_expect_exit 0
xd_expect_lines result.txt "result 0
current Querformat"
xd_pass "Close left the data unchanged and kept the chosen style"
