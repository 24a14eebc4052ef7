#!/usr/bin/env bash
# Real-display test of scrolling a table view of a thousand records: a click
# on the vertical scroll bar's lower arrow scrolls one row, a click in its
# track below the thumb a page, the wheel three rows a notch, and dragging
# the thumb to the bottom shows the last records. The program reports the
# top record and the first row it shows, and the first cell is checked to
# paint its text after each step; screenshots of each step are kept.
# Usage: gridscroll.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

# The first cell shows the top record's text on the window colour.
expect_first_cell() {
  xd_expect_colour_in "$fx" "$fy" "$fw" "$fh" "$(xd_colour window)" "$1: the first cell paints its background"
  xd_expect_colour_in "$fx" "$fy" "$fw" "$fh" "$(xd_colour text)" "$1: and its text"
}

xd_wait_file state.txt
read -r fx fy fw fh <<<"$(xd_geometry cell first)"
read -r bx by bw bh <<<"$(xd_geometry bar vertical)"
visible=$(xd_geometry rows visible)
xd_screenshot start
wait_state top 0 "the view starts at the first record"
wait_state first R0 "and shows it first"
expect_first_cell start

# The lower arrow: one row.
xdotool mousemove --sync $((bx + bw / 2)) $((by + bh - bw / 2)) click 1
sleep 0.3
xd_screenshot line
wait_state top 1 "the lower arrow scrolls one row"
wait_state first R1 "the rows follow"
expect_first_cell line

# The track below the thumb: a page, the last row shown staying on screen.
xdotool mousemove --sync $((bx + bw / 2)) $((by + bh - bw - 4)) click 1
sleep 0.3
xd_screenshot page
page=$((1 + visible - 1))
wait_state top "$page" "the track below the thumb scrolls a page"
wait_state first "R$page" "the rows follow the page"
wait_state thumb "$page" "the thumb shows the top record"
expect_first_cell page

# The wheel over the records: three rows a notch.
xdotool mousemove --sync $((fx + fw / 2)) $((fy + fh * 3)) click 5
sleep 0.3
xd_screenshot wheel
wait_state top $((page + 3)) "the wheel scrolls three rows down"
xdotool click 4
sleep 0.3
wait_state top "$page" "and three rows up"
expect_first_cell wheel

# The thumb dragged to the bottom of the bar shows the last page.
thumb_y=$((by + bw + 3))
xdotool mousemove --sync $((bx + bw / 2)) "$thumb_y" mousedown 1
sleep 0.2
# Within the bar: a thumb pulled far beyond it springs back.
for step in 1 2 3 4 5 6; do
  xdotool mousemove --sync $((bx + bw / 2)) $((thumb_y + step * (by + bh - 3 - thumb_y) / 6))
  sleep 0.05
done
xdotool mouseup 1
sleep 0.4
xd_screenshot bottom
last=$((1000 - visible))
wait_state top "$last" "the thumb at the bottom shows the last page"
wait_state first "R$last" "with its rows"
expect_first_cell bottom

xd_click Close
xd_expect_exit 0
