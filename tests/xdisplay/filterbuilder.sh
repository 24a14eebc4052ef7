#!/usr/bin/env bash
# Real-display test of the filter builder dialog's frame under a window
# manager: the window hands the window manager its 32 x 32 icon and asks for
# a frame with a window menu that closes and sizes but has no minimise or
# maximise button; the frame's bottom-right corner dragged far inwards stops
# at the dialog's least size (560 x 165 with its frame) while the button is
# held, and the dialog keeps that size after the release; OK then closes it.
# Screenshots of each step are kept.
# Usage: filterbuilder.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_window_manager
xd_run "$1" builder

xd_wait_file state.txt
read -r minw minh <<<"$(xd_geometry min)"
read -r ncw nch <<<"$(xd_geometry nonclient)"
[ "$minw $minh" = "560 165" ] || xd_fail "the dialog's least size is $minw x $minh"
wait_title "Filter builder - [untitled.flt]" "the filter builder dialog"
win=$(window_id "Filter builder - [untitled.flt]")
client_size() {
  local x y w h
  read -r x y w h <<<"$(xd_client_geometry "$win")"
  echo "$w $h"
}
xd_screenshot builder_shown
xprop -id "$win" _NET_WM_ICON | grep -Eq 'Icon \(32 x 32\)|= 32, 32,' ||
  xd_fail "the dialog's window gives the window manager no 32 x 32 icon"
xd_pass "the dialog's window shows its 32 x 32 icon"
# What the window asks of the window manager's frame (the window manager here,
# openbox, puts minimise and maximise buttons on every sizeable window whatever
# it is asked, so its frame cannot show the request): functions 2 resize,
# 4 move, 8 minimise, 16 maximise, 32 close; decorations 8 title, 16 window
# menu, 32 minimise, 64 maximise; 1 in either would mean all of them.
hints=$(xprop -id "$win" _MOTIF_WM_HINTS)
read -r mwm_flags mwm_functions mwm_decorations _ <<<"$(sed 's/.*= //; s/,/ /g' <<<"$hints")"
(( (mwm_flags & 3) == 3 && (mwm_functions & 25) == 0 && (mwm_functions & 38) == 38 &&
   (mwm_decorations & 97) == 0 && (mwm_decorations & 24) == 24 )) ||
  xd_fail "the dialog's window asks for another frame than one with a window menu that closes and sizes: $hints"
xd_pass "the dialog's window asks for a frame that closes and sizes, with no minimise or maximise button"
[ "$(client_size)" = "$(state client)" ] || xd_fail "the window's client is $(client_size) on the screen, the form's $(state client)"

read -r sx sy <<<"$(xd_frame_corner "$win")"
read -r least_w least_h cw ch <<<"$(xd_drag_inwards "$win" "$sx" "$sy" builder)"
[ "$least_w" -ge $((minw - ncw)) ] && [ "$least_h" -ge $((minh - nch)) ] ||
  xd_fail "while the frame was dragged the client showed $least_w x $least_h, below $((minw - ncw)) x $((minh - nch))"
[ "$cw $ch" = "$((minw - ncw)) $((minh - nch))" ] ||
  xd_fail "the frame held far inwards shows a client of $cw x $ch, not the least $((minw - ncw)) x $((minh - nch))"
xd_pass "the frame held far inwards stops at the least client $cw x $ch"
wait_state size "$minw $minh" "after the release the dialog keeps its least size"

click_state ok
xd_expect_exit
xd_expect_lines result.txt "answer OK"
