#!/usr/bin/env bash
# Real-display test of the blob editor's memo popup: a click into the editor
# opens the popup under it with the memo, OK and Cancel on its panel; typed
# umlauts and a long second line go into the memo, OK closes the popup and
# the whole text becomes the value while the editor shows its first line; a
# second opening typed into and cancelled by Escape leaves the value. The
# screenshots stay in the artifact folder.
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
read -r mx my mw mh <<<"$(popup_geometry memo)"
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
xd_click Done
xd_expect_exit
length=$(printf 'Erste Zeile\r\n%s' "$long" | python3 -c 'import sys; print(len(sys.stdin.buffer.read().decode()))')
xd_expect_lines received.txt "closed 4
value $length Erste Zeile / $long
closed 3"
