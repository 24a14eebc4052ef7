#!/usr/bin/env bash
# Real-display test of printing from Korvada on the fake printer: the program
# is started with KORVADA_FAKE_PRINTER naming a folder, DEMO is opened and
# "&Struktur" on "Tabellenübersicht" opens the structure report's preview.
# Its "&Drucken..." shows the print dialog, which must list the program's
# printer "Testdrucker"; OK prints, and the pages land in the folder as
# job1-pageN.png, as many as the preview counts, the first with ink on white.
# Usage: program_print.sh PROGRAM DEMO-DB-MAKER ARTIFACT-FOLDER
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
xd_screenshot overview
xd_key alt+s
xd_wait_window '^Vorschau' "preview of the structure report"
sleep 1
xd_screenshot preview
xd_pass "\"Struktur\" opened the structure report's preview"

xd_key alt+d
xd_wait_window '^Print$' "print dialog"
sleep 0.5
xd_screenshot print_dialog
# The printer box (right of its label, at the dialog's top) names the chosen
# printer: its text has ink.
eval "$(xdotool search --onlyvisible --name '^Print$' getwindowgeometry --shell | grep -E '^(X|Y|WIDTH)=')"
[ "$(xd_ink $((X + 118)) $((Y + 14)) 110 14)" != "1 1" ] ||
  xd_fail "the print dialog's printer box is empty: see $XD_SHOT"
xd_pass "the print dialog names a printer"
xd_key Return
xd_wait_gone '^Print$' "print dialog"
n=0
until [ -e "$pages/job1-page2.png" ]; do
  n=$((n + 1))
  [ $n -gt 100 ] && xd_fail "not both pages in $pages: $(ls "$pages" | tr '\n' ' '); windows: $(xd_windows | tr '\n' ';')"
  sleep 0.1
done
sleep 0.5
xd_screenshot printed
[ "$(cd "$pages" && ls | tr '\n' ' ')" = "job1-page1.png job1-page2.png " ] ||
  xd_fail "the fake printer's folder holds $(ls "$pages" | tr '\n' ' '), expected one job of the preview's 2 pages"
xd_pass "one job of 2 pages landed in the fake printer's folder"

# The printable area of A4 at the fake printer's 100 dpi (827 x 1169 less
# its 5 pixels of offset on each side); the page is white with black text in the
# header line (the database's name at the top left) and in the first table's
# title below it.
page=$pages/job1-page1.png
[ "$(identify -format '%wx%h' "$page")" = "817x1159" ] || xd_fail "page 1 is $(identify -format '%wx%h' "$page"), not the printable area of A4 at 100 dpi"
colours_of() { convert "$page" -crop "$3x$4+$1+$2" +repage -format '%c' histogram:info:- | grep -o '#[0-9A-F]\{6\}' | sort -u | tr '\n' ' '; }
[ "$(colours_of 0 0 827 20)" = "#FFFFFF " ] || xd_fail "page 1's top margin is not white: $(colours_of 0 0 827 20)"
grep -q '#000000' <<<"$(colours_of 30 35 60 15)" || xd_fail "page 1 has no black text where the header names the database"
grep -q '#000000' <<<"$(colours_of 30 70 120 18)" || xd_fail "page 1 has no black text where the first table's title stands"
xd_pass "page 1 is an A4 page with the header and the first table's title in black on white"

# The preview closes on Escape; the program ends through "Datei|Ende".
xd_key Escape
xd_wait_gone '^Vorschau' "preview"
xd_korvada_datei
xd_key e
xd_expect_exit 0
