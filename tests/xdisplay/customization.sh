#!/usr/bin/env bash
# Real-display test of a view's customization form: the table view's own
# form lists its hidden column "Wert" as a column header; the entry is
# dragged out of the list onto the right half of the view's header "Name",
# its picture following the mouse and the grid's arrows marking the place
# after Name, and dropping it there shows the column after Name, takes it
# off the list and tells that it moved. Screenshots of each step are kept.
# Usage: customization.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

xd_wait_file state.txt
xd_screenshot start
wait_state listed "Wert" "the form lists the hidden column"
wait_state shown "Name" "only Name shows in the view"
read -r ex ey ew eh <<<"$(xd_geometry entry)"
xd_expect_pixel $((ex + ew - 6)) $((ey + eh / 2)) "$(xd_colour entry)" "the list draws its entry as a header"
xd_expect_colour_in "$ex" "$ey" 60 "$eh" 000000 "the entry's caption is written"

# Pressed on the entry's caption and moved out of it onto the header's right half.
read -r hx hy hw hh <<<"$(xd_geometry header)"
sx=$((ex + 15)) sy=$((ey + eh / 2))
tx=$((hx + hw * 3 / 4)) ty=$((hy + hh / 2))
xd_expect_no_colour_in $((tx - 10)) $((ty - 3)) 25 6 000000 "nothing black lies where the picture will be"
xdotool mousemove --sync "$sx" "$sy" mousedown 1
sleep 0.2
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --sync $((sx + step * (tx - sx) / 8)) $((sy + step * (ty - sy) / 8))
  sleep 0.05
done
sleep 0.4
wait_state moving "Wert" "dragging the entry starts the view's move of its column"
xd_screenshot dragging
xd_expect_colour_in $((hx + hw - 8)) $((hy - 12)) 16 $((hh + 24)) "$(xd_colour arrow)" "the arrows mark the place after Name"
# The picture of the entry lies over the view, held where it was grabbed (it
# is translucent where the display composes windows; Xvfb shows it opaque).
xd_expect_colour_in $((tx - 10)) $((ty - 3)) 25 6 000000 "the entry's picture with its caption follows the mouse"

xdotool mouseup 1
sleep 0.4
wait_state moved "Wert" "dropping on the header moves the column there"
wait_state shown "Name Wert" "the column shows after Name"
wait_state listed "" "the list no longer holds it"
wait_state moving "-" "the move has ended"
xd_screenshot dropped
xd_expect_no_colour_in $((hx + hw - 8)) $((hy - 12)) 16 $((hh + 24)) "$(xd_colour arrow)" "the arrows are gone"
xd_expect_pixel $((ex + ew - 6)) $((ey + eh / 2)) "$(xd_colour window)" "the entry is gone from the list"
xd_expect_no_colour_in $((tx - 10)) $((ty - 3)) 25 6 000000 "the picture is gone"

xd_click Close
xd_expect_exit 0
