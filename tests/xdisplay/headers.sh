#!/usr/bin/env bash
# Real-display test of the table view's column headers under the mouse: a
# click on a header sorts by its column; a header dragged right of the last
# one moves its column to the end, the grid's arrows marking the place on
# the way; the edge at a header's right dragged further right widens its
# column, a line showing the new edge on the way, and the header's border
# stands at the new edge. The program reports the columns' order, widths, sorting and
# events; pixels of the header and the rows are checked, and screenshots of
# each step are kept.
# Usage: headers.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

# xdrag X1 Y1 X2 Y2: the left button pressed at the first point and moved to
# the second in eight steps, still held.
xdrag() {
  xdotool mousemove --sync "$1" "$2" mousedown 1
  sleep 0.2
  local step
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --sync $(($1 + step * ($3 - $1) / 8)) $(($2 + step * ($4 - $2) / 8))
    sleep 0.05
  done
  sleep 0.4
}

xd_wait_file state.txt
xd_screenshot start
wait_state order "Name Wert Typ" "the view shows its three columns"
face=$(xd_colour face)

# A click on a header.
read -r x y w h <<<"$(xd_geometry header 1)"
xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1
wait_state sorted "Wert+" "a click on the header of Wert sorts by it"
xd_screenshot clicked

# "a header dragged": Name taken right of Typ.
read -r x0 y0 w0 h0 <<<"$(xd_geometry header 0)"
read -r x2 y2 w2 h2 <<<"$(xd_geometry header 2)"
xdrag $((x0 + 20)) $((y0 + h0 / 2)) $((x2 + w2 - 10)) $((y0 + h0 / 2))
xd_screenshot header_dragging
xd_expect_colour_in $((x2 + w2 - 8)) $((y2 - 12)) 16 $((h2 + 24)) 00FF00 "the arrows mark the end of the header"
xdotool mouseup 1
wait_state order "Wert Typ Name" "the header dragged moves Name to the end"
wait_state moved "Name" "the view tells that Name moved"
wait_state sorted "Wert+" "dragging a header sorts nothing"
xd_screenshot header_dropped

# "an edge widened": the right edge of the first header, now Wert's, taken 40 pixels right.
read -r x y w h <<<"$(state 'header 0')"
[ "$w" = 120 ] || xd_fail "the first header is $w wide, not 120"
xdrag $((x + w - 2)) $((y + h / 2)) $((x + w - 2 + 40)) $((y + h / 2))
xd_screenshot edge_dragging
xd_expect_colour_in $((x + w + 40 - 2)) $((y + h + 10)) 3 20 000000 "a line shows the new edge over the rows"
xdotool mouseup 1
wait_state widths "160 120 120" "the edge dragged widens Wert by 40 pixels"
wait_state sized "Wert" "the view tells that Wert was sized"
sleep 0.3
xd_screenshot edge_widened
read -r x y w h <<<"$(state 'header 0')"
[ "$w" = 160 ] || xd_fail "the first header is $w wide, not 160"
xd_expect_pixel $((x + 119)) $((y + h / 2)) "$face" "no border is left where the edge was"
# The header's border stands at the widened edge, along the header's height.
for dy in 3 $((h / 2)) $((h - 4)); do
  got=$(xd_pixel $((x + w - 1)) $((y + dy)))
  [ "$got" != "$face" ] || xd_fail "no header border at the widened edge ($((x + w - 1)), $((y + dy)))"
done
xd_pass "the header's border stands at the widened edge ($got)"
xd_expect_pixel $((x + w - 4)) $((y + h / 2)) "$face" "the face reaches up to the border"
window=$(xd_colour window)
xd_expect_pixel $((x + 119)) $((y + h + 10)) "$window" "the rows keep no grid line where the edge was"
got=$(xd_pixel $((x + w - 1)) $((y + h + 10)))
[ "$got" != "$window" ] || xd_fail "no grid line of the rows at the column's new edge"
xd_pass "the rows' grid line stands at the column's new edge ($got)"
xd_expect_no_colour_in $((x + w + 30)) $((y + h + 10)) 20 20 000000 "the line is gone"

xd_click Close
xd_expect_exit 0
