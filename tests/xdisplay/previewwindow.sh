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

open_preview
xd_screenshot opened
[ "$(state pages)" = 4 ] || xd_fail "the preview shows $(state pages) pages, expected 4"
[ "$(state status)" = 1 ] || xd_fail "the status bar shows page '$(state status)', expected 1"
read -r x y w h <<<"$(state page0)"
xd_expect_colour_in $((x + 2)) $((y + 2)) $((w - 4)) $((h / 3)) FFFFFF "the first page is drawn white"
xd_expect_colour_in $((x + 2)) $((y + 2)) $((w - 4)) $((h - 4)) FF0000 "the report's red pictures on the first page"

click_state tbOnePage
wait_state mode 2 "Whole Page shows the page grid"
sleep 0.3
xd_screenshot whole_page
read -r x y w h <<<"$(state page0)"
xd_expect_pixel $((x + w / 2)) $((y + 3)) FFFFFF "the whole first page is in view"

click_state tbFourPage
wait_state_named page3 "four pages are not in view"
sleep 0.3
xd_screenshot four_pages
read -r x y w h <<<"$(state page3)"
xd_expect_colour_in "$x" "$y" "$w" "$h" FF0000 "the fourth page shows beside the others"
xd_pass "Four Pages shows four pages"

click_state tbGotoNextPage
wait_state selected 1 "Next Page selects the second page"
wait_state status 2 "the status bar shows page 2"

click_state tbPrint
n=0
until [ -s "$XD_OUT/pages/job1-page4.png" ]; do
  n=$((n + 1))
  [ $n -gt 100 ] && xd_fail "the fake printer received no fourth page: $(ls "$XD_OUT/pages" 2>/dev/null)"
  sleep 0.1
done
xd_pass "printing from the preview put four pages on the fake printer"

xd_screenshot before_close
click_state tbClose
wait_state open 0 "Close Preview closed the window"
xd_screenshot closed
