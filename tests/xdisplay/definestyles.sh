#!/usr/bin/env bash
# Real-display test of the define print styles dialog under a window manager:
# its frame's bottom-right corner dragged outwards grows the dialog by the
# distance dragged; dragged far inwards the frame stops at the dialog's
# smallest size (290 x 220 with its frame) while the button is still held,
# and the dialog keeps that size after the release. The size grip in its
# client area's corner is drawn there and sizes it the same way; after that
# drag a click still reaches the style list. Screenshots of each step are kept.
# Usage: definestyles.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_window_manager
xd_run "$1"

state() { sed -n "s/^$1 //p" "$XD_OUT/state.txt"; }
xd_wait_file state.txt
read -r minw minh <<<"$(xd_geometry min)"
read -r ncw nch <<<"$(xd_geometry nonclient)"
[ "$minw $minh" = "290 220" ] || xd_fail "the dialog's smallest size is $minw x $minh"
win=$(xdotool search --onlyvisible --name '^Define Print Styles$' | head -1)
[ -n "$win" ] || xd_fail "no window of the dialog"
client_geometry() { xd_client_geometry "$win"; }
client_size() {
  local x y w h
  read -r x y w h <<<"$(client_geometry)"
  echo "$w $h"
}
corner() { xd_frame_corner "$win"; }
xd_screenshot shown
read -r w0 h0 <<<"$(state size)"
read -r cw0 ch0 <<<"$(client_size)"
[ "$cw0 $ch0" = "$(state client)" ] || xd_fail "the window's client is $cw0 x $ch0 on the screen, the form's $(state client)"

# grip: a point of the size grip the dialog draws in its client area's bottom-right corner.
grip() {
  local x y w h
  read -r x y w h <<<"$(client_geometry)"
  echo "$((x + w - 4)) $((y + h - 4))"
}
client_corner() {
  local x y w h
  read -r x y w h <<<"$(client_geometry)"
  echo "$((x + w)) $((y + h))"
}

# drag_outwards WHAT WHERE SHOT: pressed at the point WHERE names and dragged
# outwards by 100 x 60, the dialog grows by as much.
drag_outwards() {
  local w0 h0 w1 h1 sx sy step n=0
  read -r w0 h0 <<<"$(state size)"
  read -r sx sy <<<"$($2)"
  xdotool mousemove --sync "$sx" "$sy" mousedown 1
  sleep 0.2
  for step in 1 2 3 4 5; do
    xdotool mousemove --sync $((sx + step * 20)) $((sy + step * 12))
    sleep 0.1
  done
  xdotool mouseup 1
  sleep 0.5
  until read -r w1 h1 <<<"$(state size)" && [ "$w1" -gt $((w0 + 90)) ] || [ $n -gt 30 ]; do
    n=$((n + 1))
    sleep 0.1
  done
  xd_screenshot "$3"
  [ $((w1 - w0)) -ge 95 ] && [ $((w1 - w0)) -le 105 ] && [ $((h1 - h0)) -ge 55 ] && [ $((h1 - h0)) -le 65 ] ||
    xd_fail "$1 dragged 100 x 60 outwards took the dialog from $w0 x $h0 to $w1 x $h1"
  xd_pass "$1 dragged outwards grew the dialog from $w0 x $h0 to $w1 x $h1"
}

# drag_inwards WHAT WHERE SHOT: dragged far inwards with the button held, the
# window never shows the client smaller than the dialog allows and stops at its
# smallest size, which the dialog keeps after the release.
drag_inwards() {
  local sx sy cw ch least_w least_h n=0
  read -r sx sy <<<"$($2)"
  read -r least_w least_h cw ch <<<"$(xd_drag_inwards "$win" "$sx" "$sy" "$3")"
  [ "$least_w" -ge $((minw - ncw)) ] && [ "$least_h" -ge $((minh - nch)) ] ||
    xd_fail "while $1 was dragged the client showed $least_w x $least_h, below $((minw - ncw)) x $((minh - nch))"
  [ "$cw $ch" = "$((minw - ncw)) $((minh - nch))" ] ||
    xd_fail "$1 held far inwards shows a client of $cw x $ch, not the smallest $((minw - ncw)) x $((minh - nch))"
  xd_pass "$1 held far inwards stops at the smallest client $cw x $ch"
  until [ "$(state size)" = "$minw $minh" ]; do
    n=$((n + 1))
    [ $n -gt 30 ] && xd_fail "after $1 was released the dialog is $(state size), not $minw x $minh"
    sleep 0.1
  done
  [ "$(client_size)" = "$(state client)" ] ||
    xd_fail "the window's client is $(client_size) on the screen, the form's $(state client)"
  xd_pass "after $1 was released the dialog keeps its smallest size $minw x $minh"
}

drag_outwards "the frame" corner grown
drag_inwards "the frame" corner frame

# The size grip: drawn in the corner, and a drag of it sizes the dialog as the frame does.
read -r ex ey <<<"$(client_corner)"
xd_screenshot grip_small
xd_expect_pixel $((ex - 2)) $((ey - 1)) 808080 "the grip's shadow line in the corner"
xd_expect_pixel $((ex - 4)) $((ey - 1)) FFFFFF "the grip's highlight line"
xd_expect_pixel $((ex - 1)) $((ey - 1)) D4D0C8 "the corner pixel itself on the face"
drag_outwards "the grip" grip grip_grown
read -r ex ey <<<"$(client_corner)"
xd_expect_pixel $((ex - 2)) $((ey - 1)) 808080 "the grip moved with the grown corner"
drag_inwards "the grip" grip grip

# The mouse is the dialog's again after the drag: a click chooses the second style.
xd_screenshot after_grip
read -r x y w h <<<"$(client_geometry)"
xdotool mousemove --sync $((x + 60)) $((y + 26 + 34 + 17)) click 1
sleep 0.3
xd_key Escape
xd_expect_exit 0
xd_expect_lines result.txt "current Querformat"
