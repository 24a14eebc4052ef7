#!/usr/bin/env bash
# Real-display test of a view's customization form: the table view's own
# form lists its hidden column "Wert" as a column header; the entry is
# dragged out of the list onto the right half of the view's header "Name",
# its picture following the mouse and the grid's arrows marking the place
# after Name, and dropping it there shows the column after Name, takes it
# off the list and tells that it moved: the header after Name then carries
# the caption as the list drew it. Screenshots of each step are kept.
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

# The ink of a caption in a cell: its size and where it starts in the cell,
# as W H X Y (0 0 when the cell holds none).
caption_ink() {
  local box
  box=$(xd_ink_box "$1" "$2" "$3" "$4")
  IFS='x+' read -r w h x y <<<"$box"
  [ "$w" -gt 0 ] 2>/dev/null || { echo "0 0 0 0"; return; }
  echo "$w $h $x $y"
}

# The caption of the entry, and the band right of the header Name still empty.
read -r hx hy hw hh <<<"$(xd_geometry header)"
read -r cw ch _ _ <<<"$(caption_ink $((ex + 2)) $((ey + 2)) 40 $((eh - 4)))"
[ "$cw" -gt 10 ] || xd_fail "the entry's caption has no ink (${cw}x$ch)"
read -r nw nh nx ny <<<"$(caption_ink $((hx + 2)) $((hy + 2)) 40 $((hh - 4)))"
[ "$nw" -gt 10 ] || xd_fail "the header Name has no caption (${nw}x$nh)"
xd_pass "the entry's caption is ${cw}x$ch, the header's Name ${nw}x$nh"
xd_expect_no_colour_in $((hx + hw + 2)) $((hy + 2)) 40 $((hh - 4)) 000000 "no header stands after Name"

# Pressed on the entry's caption and moved out of it onto the header's right half.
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
# The view paints the column's header after Name: its caption, as high as
# Name's and about as wide as the list drew it, starts at the cell's left
# as Name's starts in its own.
read -r ww wh wx wy <<<"$(caption_ink $((hx + hw + 2)) $((hy + 2)) 40 $((hh - 4)))"
[ "$wh" -eq "$nh" ] && [ "$ww" -ge $((cw - 2)) ] && [ "$ww" -le $((cw + 2)) ] ||
  xd_fail "the header after Name shows no caption like the entry's: ${ww}x$wh, the entry's ${cw}x$ch"
[ "$wx" -ge 0 ] && [ "$wx" -le $((nx + 2)) ] && [ "$wy" -eq "$ny" ] ||
  xd_fail "the caption after Name starts at +$wx+$wy of its cell, Name's at +$nx+$ny"
xd_pass "the header after Name shows the caption ${ww}x$wh at +$wx+$wy"
xd_expect_colour_in $((hx + 2)) $((hy + 2)) 40 $((hh - 4)) 000000 "Name keeps its header"

xd_click Close
xd_expect_exit 0
