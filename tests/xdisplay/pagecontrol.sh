#!/usr/bin/env bash
# Real-display test of the page control: clicking a tab shows that tab's page
# (the page area takes the page's colour), holding the next arrow scrolls the
# tabs once at once and again and again while held, and the go dialog's menu
# picks a page by its accelerator; screenshots of each step are kept.
# Usage: pagecontrol.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

state() { sed -n "s/^$1 //p" "$XD_OUT/state.txt"; }
page_colour_is() {
  local x y w h
  read -r x y w h <<<"$(xd_geometry page client)"
  xd_expect_pixel $((x + w / 2)) $((y + h / 2)) "$(xd_colour "$1")" "$2"
}

xd_screenshot start
page_colour_is Page0 "the first page shows at the start"

read -r x y w h <<<"$(xd_geometry tab 2)"
xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1
sleep 0.5
xd_screenshot third_tab
page_colour_is Page2 "a click on the third tab shows the third page"
[ "$(state active)" = 2 ] || xd_fail "the third page is not the active one: $(cat "$XD_OUT/state.txt")"
xd_pass "the third page is active"

# Holding the next arrow: once at once, after 300 ms, then every 150 ms.
read -r x y w h <<<"$(xd_geometry button next)"
xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) mousedown 1
sleep 0.1
xd_screenshot arrow_pressed
first_at_press=$(state first)
sleep 0.9
xdotool mouseup 1
sleep 0.4
first_after=$(state first)
xd_screenshot arrow_held
[ "$first_at_press" -ge 1 ] || xd_fail "the press did not scroll at once (first tab $first_at_press)"
[ "$first_after" -ge $((first_at_press + 3)) ] || xd_fail "holding scrolled from $first_at_press only to $first_after"
xd_pass "holding the next arrow scrolled from tab $first_at_press to tab $first_after"

# The go dialog: its menu lists the pages; "7" picks the seventh.
read -r x y w h <<<"$(xd_geometry button go)"
xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1
sleep 0.6
xd_screenshot go_dialog
xd_key 7
sleep 0.5
xd_screenshot seventh_page
[ "$(state active)" = 6 ] || xd_fail "the go dialog did not pick the seventh page: $(cat "$XD_OUT/state.txt")"
xd_pass "the go dialog picked the seventh page"
page_colour_is Page6 "the seventh page shows"

xd_click Close
xd_expect_exit 0
