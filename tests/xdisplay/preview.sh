#!/usr/bin/env bash
# Real-display test of the print preview: four fixture pages drawn by the
# form's content handler show in their colours with frames and shadows, a
# click on the third page selects it (its highlight ring shows), the left
# margin line of the selected page is dragged with the mouse to a new value,
# Ctrl with the wheel zooms in, and the zoom dialog shows the preview's window
# and pages on its monitor picture; screenshots of each step are kept.
# Usage: preview.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

state() { sed -n "s/^$1 //p" "$XD_OUT/state.txt"; }
sleep 0.3
xd_screenshot start
for i in 0 1 2 3; do
  read -r x y w h <<<"$(xd_geometry page $i)"
  xd_expect_pixel $((x + w / 2)) $((y + h / 2)) "$(xd_colour Page$i)" "page $((i + 1)) shows its content"
done
read -r x y w h <<<"$(xd_geometry page 1)"
xd_expect_pixel $((x - 1)) $((y + h / 2)) "$(xd_colour WindowText)" "an unselected page has a dark frame"
xd_expect_pixel $((x + w + 1)) $((y + h / 2)) "$(xd_colour WindowText)" "the shadow right of the page"
xd_expect_pixel $((x + w + 4)) $((y + h / 2)) "$(xd_colour BtnShadow)" "the control's colour beside the shadow"

read -r x y w h <<<"$(xd_geometry page 2)"
xdotool mousemove --sync $((x + w / 2)) $((y + h - 20)) click 1
sleep 0.5
xd_screenshot third_selected
[ "$(state selected)" = 2 ] || xd_fail "a click on the third page did not select it: $(cat "$XD_OUT/state.txt")"
read -r sx sy sw sh <<<"$(state selpage)"
xd_expect_pixel $((sx - 2)) $((sy + sh / 2)) "$(xd_colour Highlight)" "the selected page's highlight ring"
xd_pass "the third page is selected"

# The left margin line: press on it, drag 30 pixels right, release.
before=$(state left)
lx=$(state linex)
xdotool mousemove --sync "$lx" $((sy + sh / 2)) mousedown 1
sleep 0.2
xdotool mousemove --sync $((lx + 15)) $((sy + sh / 2))
sleep 0.1
xdotool mousemove --sync $((lx + 30)) $((sy + sh / 2))
sleep 0.3
xd_screenshot margin_dragging
xdotool mouseup 1
sleep 0.5
xd_screenshot margin_dropped
after=$(state left)
[ "$after" -gt "$before" ] || xd_fail "the dragged left margin stayed at $after (was $before)"
xd_pass "the left margin moved from $before to $after"

zoom=$(state zoom)
xdotool mousemove --sync $((sx + sw / 2)) $((sy + sh / 2)) keydown ctrl click 4 keyup ctrl
sleep 0.5
xd_screenshot zoomed
[ "$(state zoom)" -gt "$zoom" ] || xd_fail "Ctrl and the wheel did not zoom in: $(state zoom)"
xd_pass "Ctrl and the wheel zoomed from $zoom to $(state zoom)"

# The zoom dialog: its monitor with the window holding the preview, drawn to scale on the screen.
xd_click Zoom
n=0
until [ -n "$(state zoompanel)" ]; do
  n=$((n + 1))
  [ $n -gt 30 ] && xd_fail "the zoom dialog did not open"
  sleep 0.1
done
sleep 0.3
xd_screenshot zoom_dialog
read -r px py <<<"$(state zoompanel)"
read -r wl wt wr wb <<<"$(state zoomwin)"
xd_expect_pixel $((px + wl)) $((py + (wt + wb) / 2)) "$(xd_colour DkShadow)" "the preview's window framed on the monitor's screen"
xd_expect_colour_in $((px + wl + 2)) $((py + wt + 2)) $((wr - wl - 4)) $((wb - wt - 4)) FFFFFF "the pages inside the window"
xd_expect_colour_in $((px + 150)) $((py + 93)) 28 13 00FF00 "the monitor's green power light"
if [ "$wl" -gt 12 ]; then
  xd_expect_pixel $((px + 12)) $((py + (wt + wb) / 2)) 000000 "the monitor's black screen beside the window"
fi
if [ "$wt" -gt 10 ]; then
  xd_expect_pixel $((px + (wl + wr) / 2)) $((py + 10)) 000000 "the monitor's black screen above the window"
fi
xd_key Escape
sleep 0.4
[ -z "$(state zoompanel)" ] || xd_fail "Esc did not close the zoom dialog"
xd_pass "Esc closed the zoom dialog"

xd_click Close
xd_expect_exit 0
