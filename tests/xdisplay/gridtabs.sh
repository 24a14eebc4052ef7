#!/usr/bin/env bash
# Real-display test of the grid's level tabs: a grid with two top-level
# levels shows their tabs above the first level's view; a click on the second
# tab shows the second view, Alt with the first tab's letter brings the first
# back, and a drag from a panel resting on the second tab opens it after the
# grid's wait. Screenshots of each step are kept.
# Usage: gridtabs.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

view_shows() {
  local x y w h
  read -r x y w h <<<"$(xd_geometry view client)"
  xd_expect_pixel $((x + w / 2)) $((y + h / 2)) "$(xd_colour "$1")" "$2"
}

xd_screenshot start
view_shows View0 "the first level's view shows under the tabs"

read -r cx cy <<<"$(xd_centre tab 1)"
xdotool mousemove --sync "$cx" "$cy" click 1
sleep 0.5
xd_screenshot second_tab
view_shows View1 "a click on the second tab shows the second view"
[ "$(state active)" = 1 ] || xd_fail "the second level is not active: $(cat "$XD_OUT/state.txt")"
xd_pass "the second level is active"

xd_key alt+e
sleep 0.3
xd_screenshot alt_e
view_shows View0 "Alt+E brings the first view back"
[ "$(state active)" = 0 ] || xd_fail "Alt+E left level $(state active) active"

# A drag from the panel that rests on the second tab opens it after 800 ms.
read -r x y w h <<<"$(xd_geometry control Source)"
xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) mousedown 1
sleep 0.2
for step in 1 2 3 4 5 6; do
  xdotool mousemove --sync $((x + w / 2 - step * (x + w / 2 - cx) / 6)) $((y + h / 2 - step * (y + h / 2 - cy) / 6))
  sleep 0.05
done
sleep 0.3
[ "$(state active)" = 0 ] || xd_fail "the tab opened before the wait"
sleep 1.2
xd_screenshot drag_rested
[ "$(state active)" = 1 ] || xd_fail "a drag resting on the second tab did not open it"
xd_pass "a drag resting on the second tab opened it"
xdotool mouseup 1
sleep 0.4
xd_screenshot dropped
view_shows View1 "the second view shows after the drag"

xd_click Close
xd_expect_exit 0
