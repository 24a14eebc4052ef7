#!/usr/bin/env bash
# Real-display test of the tab styles and of docking: an ExtraFlat arrow
# hovered and left shows its hot frame and then none; an Office11 tab control
# switched to Slanted keeps no gradient in its page; a tool window dragged
# onto the page control docks in a new tab, and a double click on that tab
# floats it again. Screenshots of each step are kept.
# Usage: pagecontrol_look.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

state() { sed -n "s/^$1 //p" "$XD_OUT/state.txt"; }
wait_state() {
  local n=0
  while [ "$(state "$1")" != "$2" ]; do
    n=$((n + 1))
    [ $n -gt 40 ] && xd_fail "$3: $(cat "$XD_OUT/state.txt")"
    sleep 0.1
  done
}

xd_screenshot start

# The ExtraFlat arrow: a hot frame while the mouse is on it, none after.
read -r x y w h <<<"$(xd_geometry button next)"
xdotool mousemove --sync $((x + w / 2)) $((y + h / 2))
sleep 0.5
xd_screenshot arrow_hot
xd_expect_pixel "$x" $((y + h / 2)) "$(xd_colour hot)" "the hovered arrow shows its hot frame"
xdotool mousemove --sync $((x + w / 2)) $((y + h + 60))
sleep 0.5
xd_screenshot arrow_left
xd_expect_pixel "$x" $((y + h / 2)) "$(xd_colour rest)" "the arrow left has no frame"

# Office11 to Slanted: the page takes one colour, no gradient stays.
xd_click Slanted
wait_state style Slanted "the style did not switch"
sleep 0.4
xd_screenshot slanted
read -r x y w h <<<"$(xd_geometry page looks)"
colour=$(state lookscolour)
xd_expect_pixel $((x + w / 2)) $((y + 1)) "$colour" "the Slanted page's top row"
xd_expect_pixel $((x + w / 2)) $((y + h - 2)) "$colour" "the Slanted page's bottom row"

# The tool window dragged onto the page control docks in a page of its own.
read -r tx ty tw th <<<"$(xd_geometry control Tool)"
read -r dx dy dw dh <<<"$(xd_geometry control Dock)"
xdotool mousemove --sync $((tx + tw / 2)) $((ty + th / 2)) mousedown 1
wait_state dragging 1 "a press on the tool window started no dock drag"
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --sync $((tx + tw / 2 + (dx + dw / 2 - tx - tw / 2) * step / 8)) \
    $((ty + th / 2 + (dy + dh / 2 - ty - th / 2) * step / 8))
  sleep 0.1
done
sleep 0.3
xd_screenshot dock_rectangle
xdotool mouseup 1
wait_state docked 1 "the tool window did not dock"
[ "$(state pages)" = 3 ] || xd_fail "docking made no new page: $(cat "$XD_OUT/state.txt")"
[ "$(state lastcaption)" = Werkzeug ] || xd_fail "the new tab is not the tool window's: $(cat "$XD_OUT/state.txt")"
sleep 0.4
xd_screenshot docked
xd_pass "the tool window docked in a new tab"

# A double click on its tab floats it again.
read -r x y w h <<<"$(state lasttab)"
xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click --repeat 2 --delay 80 1
wait_state floating 1 "the double click did not float the tool window"
wait_state pages 2 "the tool window's page stayed"
[ "$(state tool | cut -d' ' -f1)" = 1 ] || xd_fail "the floated tool window does not show: $(cat "$XD_OUT/state.txt")"
sleep 0.4
xd_screenshot floated
xd_pass "a double click on the tab floated the tool window"

xd_click Close
xd_expect_exit 0
