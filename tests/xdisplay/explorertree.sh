#!/usr/bin/env bash
# Real-display test of the report explorer in the preview window: the
# explorer button opens the explorer pane, a double click its root; the mouse drags the report
# "Quartal" onto the collapsed folder "Archiv", which opens while the cursor
# rests on it; the drag shows the report's picture (its name on white) under
# the cursor over the tree; the drop moves the report into the folder.
# Usage: explorertree.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

open_preview
click_state tbViewExplorer
wait_state explorer 1 "the explorer button opened the explorer pane"
wait_state_named node_Berichte "the tree shows no root"
# A double click on the root shows what it holds.
read -r rx ry <<<"$(state_centre node_Berichte)"
xdotool mousemove --sync "$rx" "$ry" click --repeat 2 --delay 80 1 || xd_fail "double click on the root"
wait_state_named node_Quartal "the tree shows no Quartal"
sleep 0.3
xd_screenshot explorer_open
wait_state parent_Quartal Berichte "the report lies in the root"
wait_state expanded_Archiv 0 "Archiv starts collapsed"

read -r qx qy <<<"$(state_centre node_Quartal)"
read -r ax ay <<<"$(state_centre node_Archiv)"
xdotool mousemove --sync "$qx" "$qy" mousedown 1 || xd_fail "press on Quartal"
sleep 0.2
for step in 4 8 12; do
  xdotool mousemove --sync "$((qx + step))" "$((qy - step / 2))"
  sleep 0.05
done
xdotool mousemove --sync "$ax" "$ay"
sleep 0.2
wait_state dragging 1 "pressing on the report and moving drags it"
read -r dx dy dw dh <<<"$(state dragimage)"
[ -n "$dx" ] || xd_fail "no drag picture shows over the tree: $(cat "$XD_OUT/state.txt")"
xd_screenshot dragging
[ "$dx" -eq $((ax - 2)) ] && [ "$dy" -eq $((ay - 2)) ] ||
  xd_fail "the drag picture lies at $dx,$dy, expected the cursor less its hot spot $((ax - 2)),$((ay - 2))"
xd_pass "the drag picture follows the cursor, held at (2, 2)"
# Right of both nodes' texts the tree is bare: there only the picture's text shows.
read -r fx _ fw _ <<<"$(state node_Archiv)"
read -r rx _ rw _ <<<"$(state node_Quartal)"
left=$((fx + fw > rx + rw ? fx + fw : rx + rw))
left=$((left + 1 > dx ? left + 1 : dx))
[ $((dx + dw - left)) -gt 8 ] || xd_fail "the drag picture ends at $((dx + dw)), within the nodes' texts (to $left)"
ink=$(xd_ink "$left" "$dy" $((dx + dw - left)) "$dh")
[ -n "$ink" ] && [ "${ink%% *}" -gt 5 ] || xd_fail "no text of the drag picture beside the nodes ($ink)"
xd_pass "the drag picture shows the report's name over the bare tree ($ink)"
wait_state expanded_Archiv 1 "resting on the collapsed folder opens it"
read -r ax ay <<<"$(state_centre node_Archiv)"
xdotool mousemove --sync "$ax" "$ay" mouseup 1 || xd_fail "release on Archiv"
wait_state parent_Quartal Archiv "the drop moved the report into Archiv"
wait_state dragging 0 "the drag ended"
[ -z "$(state dragimage)" ] || xd_fail "the drag picture still shows"
sleep 0.3
xd_screenshot dropped
ink=$(xd_ink "$left" "$dy" $((dx + dw - left)) "$dh")
[ -z "$ink" ] || [ "${ink%% *}" -le 1 ] || xd_fail "the bare tree beside the folder still shows ink after the drop ($ink)"
xd_pass "the picture is gone with the drop"
