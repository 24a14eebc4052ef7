#!/usr/bin/env bash
# Real-display test of the preview window: a button of a test program opens
# the component printer's preview of a four-page report in the standard
# preview form; the mouse zooms it to a whole page and to four pages, turns to
# the next page, prints it on the fake printer (four page pictures land in
# the pages folder) and closes it with the tool bar's Close button.
# Usage: previewwindow.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

state() { sed -n "s/^$1 //p" "$XD_OUT/state.txt"; }
wait_state() {
  local n=0
  until [ "$(state "$1")" = "$2" ]; do
    n=$((n + 1))
    [ $n -gt 50 ] && xd_fail "$3: $1 is '$(state "$1")', expected '$2'"
    sleep 0.1
  done
  xd_pass "$3"
}
click_button() {
  local x y w h
  read -r x y w h <<<"$(state "$1")"
  [ -n "$x" ] || xd_fail "state.txt names no $1"
  xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1 || xd_fail "click on $1"
  sleep 0.4
}

xd_click Vorschau
wait_state open 1 "the preview window opened"
timeout 20 xdotool search --sync --onlyvisible --name "^Korvada Vorschau\$" >/dev/null ||
  xd_fail "no window 'Korvada Vorschau' became visible"
sleep 0.5
xd_screenshot opened
[ "$(state pages)" = 4 ] || xd_fail "the preview shows $(state pages) pages, expected 4"
[ "$(state status)" = 1 ] || xd_fail "the status bar shows page '$(state status)', expected 1"
read -r x y w h <<<"$(state page0)"
xd_expect_colour_in $((x + 2)) $((y + 2)) $((w - 4)) $((h / 3)) FFFFFF "the first page is drawn white"
xd_expect_colour_in $((x + 2)) $((y + 2)) $((w - 4)) $((h - 4)) FF0000 "the report's red pictures on the first page"

click_button tbOnePage
wait_state mode 2 "Whole Page shows the page grid"
sleep 0.3
xd_screenshot whole_page
read -r x y w h <<<"$(state page0)"
xd_expect_pixel $((x + w / 2)) $((y + 3)) FFFFFF "the whole first page is in view"

click_button tbFourPage
n=0
until [ -n "$(state page3)" ]; do
  n=$((n + 1))
  [ $n -gt 30 ] && xd_fail "four pages are not in view: $(cat "$XD_OUT/state.txt")"
  sleep 0.1
done
sleep 0.3
xd_screenshot four_pages
read -r x y w h <<<"$(state page3)"
xd_expect_colour_in "$x" "$y" "$w" "$h" FF0000 "the fourth page shows beside the others"
xd_pass "Four Pages shows four pages"

click_button tbGotoNextPage
wait_state selected 1 "Next Page selects the second page"
wait_state status 2 "the status bar shows page 2"

click_button tbPrint
n=0
until [ -s "$XD_OUT/pages/job1-page4.png" ]; do
  n=$((n + 1))
  [ $n -gt 100 ] && xd_fail "the fake printer received no fourth page: $(ls "$XD_OUT/pages" 2>/dev/null)"
  sleep 0.1
done
xd_pass "printing from the preview put four pages on the fake printer"

xd_screenshot before_close
click_button tbClose
wait_state open 0 "Close Preview closed the window"
xd_screenshot closed
