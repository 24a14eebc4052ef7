#!/usr/bin/env bash
# Real-display test of a form's look reaching its controls: on a form with
# font size 15 and colour clLime, the text editor, the transparent container
# and the platform edit show the form's colour and «Hg» as tall as one
# another; after "Ändern" (size 10, clYellow) all three show the new colour
# and shorter glyphs. The screenshots stay in the artifact folder.
# Usage: parentlook.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

controls=(Editor Container Edit)
# ink_height NAME: the height of the text at the left inside the control's frame.
ink_height() {
  local x y w h ink
  read -r x y w h <<<"$(xd_geometry control "$1")"
  ink=$(xd_ink $((x + 5)) $((y + 4)) 60 $((h - 8)))
  [ -n "$ink" ] || xd_fail "no text in $1"
  echo "${ink#* }"
}
# check_colours STEP COLOUR: each control's background at a named pixel right of its text.
check_colours() {
  local name x y w h
  for name in "${controls[@]}"; do
    read -r x y w h <<<"$(xd_geometry control "$name")"
    xd_expect_pixel $((x + w - 20)) $((y + h / 2)) "$2" "$1: the background of $name at $((x + w - 20)),$((y + h / 2))"
  done
}
heights() {
  local name
  for name in "${controls[@]}"; do ink_height "$name"; done
}

xd_screenshot before
check_colours "size 15, clLime" "$(xd_colour lime)"
before=($(heights))
xd_note "glyph heights at size 15: ${before[*]}"
xd_click Change
sleep 0.3
xd_screenshot after
check_colours "size 10, clYellow" "$(xd_colour yellow)"
after=($(heights))
xd_note "glyph heights at size 10: ${after[*]}"

edit_before=${before[2]} edit_after=${after[2]}
[ "$edit_before" -ge 15 ] || xd_fail "the platform edit's «Hg» is only $edit_before pixels high at size 15"
[ "$edit_after" -le $((edit_before - 4)) ] || xd_fail "the platform edit's «Hg» did not shrink ($edit_before, then $edit_after)"
for i in 0 1 2; do
  b=${before[$i]} a=${after[$i]}
  [ $((b - edit_before)) -le 2 ] && [ $((edit_before - b)) -le 2 ] ||
    xd_fail "${controls[$i]}'s «Hg» is $b pixels high at size 15, the platform edit's $edit_before"
  [ $((a - edit_after)) -le 2 ] && [ $((edit_after - a)) -le 2 ] ||
    xd_fail "${controls[$i]}'s «Hg» is $a pixels high at size 10, the platform edit's $edit_after"
  xd_pass "${controls[$i]} follows the form's font ($b, then $a pixels)"
done

xd_click Done
xd_expect_exit
xd_expect_lines received.txt "editor size 10 colour $(xd_colour yellow) parent-font parent-colour
container size 10 colour $(xd_colour yellow) parent-font parent-colour
edit size 10 colour $(xd_colour yellow) parent-font parent-colour"
