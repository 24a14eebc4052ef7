#!/usr/bin/env bash
# Real-display test of the standard preview form as a new user meets it in
# Korvada (on the fake printer, KORVADA_FAKE_PRINTER): "&Drucken" on
# "Tabellenübersicht" shows the one-page table list's preview. Its tool bar and
# its File menu are photographed for a person to look at; every button of the
# tool bar shows a picture of its own, the menu shows pictures beside its
# items, and the page box reads "1". Esc closes the open menu, then the
# preview. Opened again, the preview prints 2000 copies into a PDF file
# through the print dialog; Esc while they go into it stops the print, and the
# preview stays open until the next Esc.
# Usage: program_preview_form.sh PROGRAM DEMO-DB-MAKER ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

program=$1 maker=$2
xd_start "$3"
command -v pdfinfo >/dev/null 2>&1 || xd_fail "pdfinfo is not installed (scripts/setup installs it)"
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

# Printing 2000 copies into a PDF file ("Print to File", the name typed in
# quotes); Esc while they go into it stops the print, and the preview stays
# open. (An Esc before the print starts or after it ended would close the
# preview instead.)
pdf=$XD_OUT/kopien.pdf
open_preview
xd_key ctrl+p
xd_wait_window '^Print$' "print dialog"
sleep 0.5
xd_key alt+f
sleep 0.3
xd_key shift+Tab
xd_key ctrl+a
xd_type "\"$pdf\""
xd_key alt+c
xd_key ctrl+a
xd_type 2000
sleep 0.3
xd_screenshot copies
xd_key Return
xd_wait_gone '^Print$' "print dialog"
xd_key Escape
sleep 0.5
xd_screenshot printing
# The print has ended once the status bar shows no progress any more.
n=0
while xd_colours $((PX + 2)) $((PY + 560)) 40 8 | grep -q 0A246A; do
  n=$((n + 1))
  [ $n -gt 120 ] && xd_fail "the print did not end within a minute after Esc"
  sleep 0.5
  xd_screenshot stopped
done
xdotool search --onlyvisible --name '^Print Preview' >/dev/null || xd_fail "Esc during the print closed the preview"
pages_in_pdf=0
if [ -s "$pdf" ]; then pages_in_pdf=$(pdfinfo "$pdf" 2>/dev/null | sed -n 's/^Pages: *//p'); fi
[ "${pages_in_pdf:-0}" -lt 2000 ] || xd_fail "Esc did not stop the print: the file holds all $pages_in_pdf copies"
xd_pass "Esc stopped the print (${pages_in_pdf:-0} of 2000 copies in the file) and left the preview open"
xd_key Escape
xd_wait_gone '^Print Preview' "preview closed by Esc"

xd_korvada_datei
xd_key e
xd_expect_exit 0
