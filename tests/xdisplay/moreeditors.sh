#!/usr/bin/env bash
# Real-display test of the further editors on a form of font size 15 and a
# light blue colour: each editor shows the form's colour; umlauts and Enter
# typed into the memo, a German amount into the currency editor, a text into
# the button edit, an image combo item picked from its list (its image shown),
# two texts committed in the MRU editor (the newest on top), and the link shown
# in the link colour; the values the form receives are checked. The
# screenshots stay in the artifact folder.
# Usage: moreeditors.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

form=$(xd_colour form)
link=$(xd_colour link)
xd_screenshot start
for name in Memo Currency Button Combo MRU Link; do
  read -r x y w h <<<"$(xd_geometry control "$name")"
  xd_expect_colour_in $((x + 3)) $((y + 3)) $((w / 2)) $((h - 6)) "$form" "$name takes the form's colour"
done
read -r x y w h <<<"$(xd_geometry control Link)"
xd_expect_colour_in $((x + 2)) $((y + 2)) $((w - 4)) $((h - 4)) "$link" "the link in its colour"

xd_type "Grüße"
xd_key Return
xd_type "Äpfel"
xd_key Tab
xd_type "1.234,56"
xd_key Tab
xd_type "Knopf"
xd_key Tab
xd_key alt+Down
sleep 0.3
xd_key Down Down Return
xd_screenshot picked
read -r x y w h <<<"$(xd_geometry control Combo)"
xd_expect_colour_in $((x + 2)) $((y + 2)) $((w - 4)) $((h - 4)) 0000FF "the picked item's blue image in the editor"
xd_key Tab
xd_type "erster"
xd_key Return
xd_key ctrl+a
xd_type "zweiter"
xd_key Return
xd_screenshot committed
read -r x y w h <<<"$(xd_geometry control Memo)"
ink=$(xd_ink $((x + 3)) $((y + 3)) $((w - 6)) $((h - 6)))
[ -n "$ink" ] || xd_fail "no text in the memo"
[ "${ink#* }" -ge 30 ] || xd_fail "the memo's two lines at size 15 are only ${ink#* } pixels high"
xd_pass "the memo shows two lines of size 15 ($ink)"
xd_key Tab Tab
xd_expect_exit
xd_expect_lines received.txt "memo Grüße|Äpfel
currency 1234,56
button Knopf
combo Blau
mru zweiter,erster,alt
link beispiel.de
font 15 15"
