#!/usr/bin/env bash
# Real-display test of the standard preview form as a new user meets it in
# Korvada (on the fake printer, KORVADA_FAKE_PRINTER): "&Drucken" on
# "Tabellenübersicht" shows the one-page table list's preview. Its tool bar and
# its File menu are photographed for a person to look at; every button of the
# tool bar shows a picture of its own, the menu shows pictures beside its
# items, and the page box reads "1". Esc closes the open menu, then the
# preview. Opened again, the preview prints 1000 copies through the print
# dialog; Esc while they go to the printer stops the print, and the preview
# stays open until the next Esc.
# Usage: program_preview_form.sh PROGRAM DEMO-DB-MAKER ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

program=$1 maker=$2
xd_start "$3"
pages=$XD_OUT/pages
mkdir -p "$pages"
export KORVADA_FAKE_PRINTER=$pages
xd_korvada_demo "$program" "$maker"

eval "$(xdotool search --onlyvisible --name '^Halvenor Korvada - DEMO' getwindowgeometry --shell | grep -E '^(X|Y)=')"
xdotool mousemove --sync $((X + 135)) $((Y + 30)) click 1 || xd_fail "click on the tab Tabellenübersicht"
sleep 1
# open_preview: "&Drucken" shows the preview; PX, PY are its client area's top left corner.
open_preview() {
  xd_key alt+d
  xd_wait_window '^Print Preview' "print preview of the table list"
  sleep 1
  eval "$(xdotool search --onlyvisible --name '^Print Preview' getwindowgeometry --shell | grep -E '^(X|Y)=')"
  PX=$X PY=$Y
}
open_preview
xd_screenshot preview
xd_note "preview at $PX,$PY"

# The tool bar: its pictures are the runs of columns in the band of the
# buttons' images that hold anything but the bar's colour (the separators, two
# columns wide, and the zoom and page boxes left out); each is drawn once.
bar=$XD_OUT/toolbar.png
convert "$XD_SHOT" -crop 790x18+"$PX"+$((PY + 22)) +repage "$bar"
runs=$(convert "$bar" -depth 8 txt:- | tail -n +2 | sed -E 's/^([0-9]+),([0-9]+):.*#([0-9A-F]{6}).*/\1 \3/' |
  awk '$2 != "D4D0C8" {print $1}' | sort -n | uniq |
  awk 'NR == 1 {s = $1; p = $1; next} {if ($1 != p + 1) {print s, p; s = $1} p = $1} END {print s, p}')
n=0 hashes=""
while read -r a b; do
  w=$((b - a + 1))
  [ $w -gt 2 ] && [ $w -le 30 ] || continue
  n=$((n + 1))
  hashes+="$(convert "$bar" -crop "${w}x18+$a+0" +repage rgb:- | md5sum | cut -c1-32)"$'\n'
done <<<"$runs"
[ $n -ge 21 ] || xd_fail "the tool bar shows $n pictures, fewer than the 21 buttons up to the last page's (see $bar)"
[ -z "$(sort <<<"$hashes" | uniq -d)" ] || xd_fail "two tool bar buttons show the same picture (see $bar)"
xd_pass "the tool bar shows $n pictures, each of its own"

# The page box of a one-page report reads "1": one narrow digit, no minus sign before it.
read -r w h <<<"$(xd_ink $((PX + 678)) $((PY + 23)) 52 15)"
[ "$w" -ge 2 ] && [ "$w" -le 6 ] && [ "$h" -ge 6 ] || xd_fail "the page box's text is ${w}x$h pixels, not a single \"1\" (see $XD_SHOT)"
xd_pass "the page box reads 1"

# The File menu shows the pictures of its commands' buttons (Load, Save, Print).
xd_key alt+f
sleep 0.7
xd_screenshot file_menu
for colour in F0C850 000080 0040A0; do
  xd_expect_colour_in $((PX + 2)) $((PY + 20)) 24 200 "$colour" "the File menu's pictures"
done
xd_pass "the File menu shows its commands' pictures"

# Esc closes the menu (the drop-down, then the bar), not the preview; then it closes the preview.
xd_key Escape
sleep 0.3
xd_key Escape
sleep 0.5
xd_screenshot after_menu
xdotool search --onlyvisible --name '^Print Preview' >/dev/null || xd_fail "Esc in the open menu closed the preview"
xd_key Escape
xd_wait_gone '^Print Preview' "preview closed by Esc"
xd_pass "Esc closes the menu, then the preview"

# Printing 1000 copies; Esc while the pages go to the printer (the progress bar
# fills) stops the print, and the preview stays open.
open_preview
xd_key ctrl+p
xd_wait_window '^Print$' "print dialog"
sleep 0.5
xd_key alt+c
xd_key ctrl+a
xd_type 1000
sleep 0.3
xd_screenshot copies
xd_key Return
n=0
until import -window root -crop "40x8+$((PX + 2))+$((PY + 560))" -depth 8 txt:- 2>/dev/null | grep -q '#0A246A'; do
  n=$((n + 1))
  [ $n -gt 200 ] && xd_fail "no progress bar in the status bar: windows $(xd_windows | tr '\n' ';')"
  sleep 0.05
done
xd_screenshot printing
xd_key Escape
# The print has ended once the folder stays as it is for two seconds.
count=-1
until [ "$(ls "$pages" | wc -l)" -eq "$count" ]; do
  count=$(ls "$pages" | wc -l)
  sleep 2
done
[ "$count" -lt 1000 ] || xd_fail "Esc did not stop the print: all $count copies printed"
xdotool search --onlyvisible --name '^Print Preview' >/dev/null || xd_fail "Esc during the print closed the preview"
xd_screenshot stopped
xd_pass "Esc stopped the print ($count of 1000 copies reached the printer) and left the preview open"
xd_key Escape
xd_wait_gone '^Print Preview' "preview closed by Esc"

xd_korvada_datei
xd_key e
xd_expect_exit 0
