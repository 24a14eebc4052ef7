#!/usr/bin/env bash
# Real-display test of the blob editor's popups: a click into the memo editor
# opens the popup under it with the memo, OK and Cancel on its panel; typed
# umlauts and a long second line go into the memo, OK closes the popup and
# the whole text becomes the value while the editor shows its first line; a
# second opening typed into and cancelled by Escape leaves the value. The
# picture editor's drop-down button opens an empty image; a picture pasted
# through the image's menu and taken by OK becomes the value as bytes and
# the cell shows the icon of a picture with data; F4 opens the popup sized
# to the picture, a cut cancelled by Escape keeps the picture and a cut
# taken by Enter empties the value. The screenshots stay in the artifact
# folder.
# Usage: blob.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

popup_geometry() {
  local line
  line=$(grep -m1 "^$1 " "$XD_OUT/popup.txt") || xd_fail "popup.txt names no $1"
  echo "${line#"$1 "}"
}
open_popup() {
  rm -f "$XD_OUT/popup.txt"
  xd_click Edit 30 10
  xd_wait_file popup.txt
  sleep 0.3
}

long="Zweite Zeile, die länger ist als das Memo breit: Grüße aus Köln, Düsseldorf und Münster, ÄÖÜ äöü ß."
open_popup
read -r mx my mw mh <<<"$(popup_geometry content)"
read -r ex ey ew eh <<<"$(xd_geometry control Edit)"
[ "$my" -ge "$((ey + eh - 2))" ] || xd_fail "the memo opens under the editor (top $my, editor bottom $((ey + eh)))"
popup_geometry ok >/dev/null
popup_geometry cancel >/dev/null
xd_screenshot opened
xdotool key --delay 40 ctrl+End || xd_fail "ctrl+End"
xd_key Return
xd_type "$long"
xd_screenshot typed
read -r ox oy ow oh <<<"$(popup_geometry ok)"
xdotool mousemove --sync $((ox + ow / 2)) $((oy + oh / 2)) click 1 || xd_fail "click on OK"
sleep 0.5
xd_screenshot closed

# Typed into and cancelled: the value stays, also when the editor is left.
open_popup
xd_type "verworfen"
xd_key Escape
sleep 0.3
xd_screenshot cancelled
# The picture kind: no picture shows the icon without data.
top=$(xd_colour top)
sky=$(xd_colour sky)
read -r kx ky kw kh <<<"$(xd_geometry icon)"
xd_screenshot picture_empty
xd_expect_no_colour_in "$kx" "$ky" "$kw" "$kh" "$sky" "no picture: the icon without data"
xd_click Copy

# Opened by the drop-down button, pasted through the image's menu, taken by OK.
rm -f "$XD_OUT/popup.txt"
read -r px py pw ph <<<"$(xd_geometry control Picture)"
xdotool mousemove --sync $((px + pw - 8)) $((py + ph / 2)) click 1 || xd_fail "click on the drop-down button"
xd_wait_file popup.txt
sleep 0.3
read -r cx cy cw ch <<<"$(popup_geometry content)"
xd_screenshot picture_opened
xd_expect_no_colour_in "$cx" "$cy" "$cw" "$ch" "$top" "the popup opens on no picture"
xdotool mousemove --sync $((cx + cw / 2)) $((cy + ch / 2)) click 3 || xd_fail "right click on the image"
sleep 0.5
xd_screenshot picture_menu
xd_key p
sleep 0.3
xd_screenshot picture_pasted
xd_expect_colour_in "$cx" "$cy" "$cw" "$ch" "$top" "the pasted picture shows in the popup"
read -r ox oy ow oh <<<"$(popup_geometry ok)"
xdotool mousemove --sync $((ox + ow / 2)) $((oy + oh / 2)) click 1 || xd_fail "click on OK"
sleep 0.5
xd_screenshot picture_taken
xd_expect_colour_in "$kx" "$ky" "$kw" "$kh" "$sky" "the cell shows the icon of a picture with data"

# Opened by F4 and sized to the picture and its margin; cut, then cancelled.
rm -f "$XD_OUT/popup.txt"
xd_key F4
xd_wait_file popup.txt
sleep 0.3
read -r cx cy cw ch <<<"$(popup_geometry content)"
[ "$cw" -eq 244 ] && [ "$ch" -eq 164 ] || xd_fail "the image stands 244 x 164 for the 240 x 160 picture (${cw} x ${ch})"
xd_screenshot picture_reopened
xd_expect_colour_in "$cx" "$cy" "$cw" "$ch" "$top" "the popup shows the value's picture"
xd_key shift+Delete
sleep 0.3
xd_screenshot picture_cut
xd_expect_no_colour_in "$cx" "$cy" "$cw" "$ch" "$top" "the cut emptied the image"
xd_key Escape
sleep 0.5
xd_screenshot picture_cancelled
xd_expect_colour_in "$kx" "$ky" "$kw" "$kh" "$sky" "cancelled: the picture stays"

# Cut again and taken by Enter: the value is empty.
rm -f "$XD_OUT/popup.txt"
xd_key F4
xd_wait_file popup.txt
sleep 0.3
xd_key shift+Delete
xd_key Return
sleep 0.5
xd_screenshot picture_deleted
xd_expect_no_colour_in "$kx" "$ky" "$kw" "$kh" "$sky" "taken empty: the icon without data"

xd_click Done
xd_expect_exit
length=$(printf 'Erste Zeile\r\n%s' "$long" | python3 -c 'import sys; print(len(sys.stdin.buffer.read().decode()))')
xd_expect_lines received.txt "closed 4
value $length Erste Zeile / $long
closed 3
clipboard 240x160
picture closed 4
picture 240x160 as bytes
picture closed 3
picture closed 4
picture none"
