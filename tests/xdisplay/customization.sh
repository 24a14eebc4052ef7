#!/usr/bin/env bash
# Real-display test of a view's customization form: the form of a table view
# lists its hidden column "Wert"; the entry is dragged out of the list onto
# the band where the view's headers stand, its picture following the mouse
# and the grid's arrows marking the place, and dropping it there shows the
# column and takes it off the list. Screenshots of each step are kept.
# Usage: customization.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

state() { sed -n "s/^$1 //p" "$XD_OUT/state.txt"; }
expect_state() {
  local n=0
  while [ "$(state "$1")" != "$2" ]; do
    n=$((n + 1))
    [ $n -gt 30 ] && xd_fail "$3: $1 is '$(state "$1")', expected '$2'"
    sleep 0.1
  done
  xd_pass "$3"
}

xd_wait_file state.txt
xd_screenshot start
expect_state listed "Wert" "the form lists the hidden column"
expect_state shown "Name" "only Name shows in the view"
read -r ex ey ew eh <<<"$(xd_geometry entry)"
xd_expect_pixel $((ex + ew - 6)) $((ey + eh / 2)) "$(xd_colour entry)" "the list draws its entry"
xd_expect_colour_in "$ex" "$ey" 60 "$eh" 000000 "the entry's caption is written"

# Pressed on the entry and moved out of it onto the header band.
read -r vx vy vw vh <<<"$(xd_geometry view)"
sx=$((ex + ew / 2)) sy=$((ey + eh / 2))
tx=$((vx + 90)) ty=$((vy + 10))
# What the view shows where the picture will lie, before anything lies there.
under=$(xd_pixel $((tx + 12)) "$ty")
xdotool mousemove --sync "$sx" "$sy" mousedown 1
sleep 0.2
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --sync $((sx + step * (tx - sx) / 8)) $((sy + step * (ty - sy) / 8))
  sleep 0.05
done
sleep 0.4
expect_state drag "started Wert" "dragging the entry starts the view's drag of its column"
xd_screenshot dragging
xd_expect_colour_in $((vx + 30)) $((vy - 10)) 22 46 "$(xd_colour arrow)" "the arrows mark the header band"
# The picture of the entry lies over the view, held where it was grabbed (it
# is translucent where the display composes windows; Xvfb shows it opaque).
got=$(xd_pixel $((tx + 12)) "$ty")
[ "$got" != "$under" ] || xd_fail "no picture of the entry at the mouse: $got"
xd_pass "the entry's picture follows the mouse ($got)"
xd_expect_colour_in $((tx - ew / 2)) $((ty - eh / 2)) "$ew" "$eh" 000000 "the picture shows the entry's caption"

xdotool mouseup 1
sleep 0.4
expect_state drag "dropped Wert" "dropping on the header band takes the column"
expect_state shown "Name Wert" "the column shows in the view"
expect_state listed "" "the list no longer holds it"
xd_screenshot dropped
xd_expect_no_colour_in $((vx + 30)) $((vy - 10)) 22 46 "$(xd_colour arrow)" "the arrows are gone"
xd_expect_pixel $((ex + ew - 6)) $((ey + eh / 2)) "$(xd_colour window)" "the entry is gone from the list"
got=$(xd_pixel $((tx + 12)) "$ty")
[ "$got" = "$under" ] || xd_fail "the picture stayed on the view: $got"
xd_pass "the picture is gone"

xd_click Close
xd_expect_exit 0
