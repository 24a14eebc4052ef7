#!/usr/bin/env bash
# Real-display test of printing the SQL result into a file: Korvada runs on
# the fake printer (KORVADA_FAKE_PRINTER), DEMO is opened, a SELECT of the
# customers runs with "&Starten" and "&Drucken" on the SQL page shows the
# result's print preview. Ctrl+P there opens the print dialog, which names the
# fake printer; "Print to File" with a file name typed in quotes prints the
# report as a PDF into that file, written directly, on A4. Its text
# (pdftotext) must hold the result's values, and its first page is rendered (pdftoppm) into the
# artifact folder for a person to look at. Then a second, smaller SELECT is
# printed the same way: its file holds its own values and none of the first
# result's.
# Usage: program_print_sql.sh PROGRAM DEMO-DB-MAKER ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

program=$1 maker=$2
xd_start "$3"
for tool in pdftotext pdftoppm; do
  command -v "$tool" >/dev/null 2>&1 || xd_fail "$tool is not installed (scripts/setup installs it)"
done
pages=$XD_OUT/pages
pdf=$XD_OUT/ergebnis.pdf
mkdir -p "$pages"
export KORVADA_FAKE_PRINTER=$pages
xd_korvada_demo "$program" "$maker"

eval "$(xdotool search --onlyvisible --name '^Halvenor Korvada - DEMO' getwindowgeometry --shell | grep -E '^(X|Y)=')"
xdotool mousemove --sync $((X + 300)) $((Y + 115)) click 1 || xd_fail "click into the SQL editor"
sleep 0.3
xd_type "select KUNDEN_NR, NAME, ORT from KUNDEN order by KUNDEN_NR"
xd_key alt+s
sleep 1.5
xd_screenshot result
# "&Drucken" is the third button of the SQL page's toolbar.
xdotool mousemove --sync $((X + 143)) $((Y + 55)) click 1 || xd_fail "click on \"Drucken\""
xd_wait_window '^Print Preview' "print preview of the SQL result"
sleep 1
xd_screenshot preview
xd_pass "\"Drucken\" opened the SQL result's print preview"

# Ctrl+P in the open preview, "Print to File" into the file $1: waits for the PDF.
print_to_pdf() {
  local file=$1 n=0
  xd_key ctrl+p
  xd_wait_window '^Print$' "print dialog"
  sleep 0.5
  xd_screenshot print_dialog
  # Print to File (Alt+F) moves the focus to the browse button; the file name
  # box stands before it.
  xd_key alt+f
  sleep 0.3
  xd_key shift+Tab
  xd_key ctrl+a
  xd_type "\"$file\""
  sleep 0.3
  xd_screenshot print_to_file
  xd_key Return
  xd_wait_gone '^Print$' "print dialog"
  until [ -s "$file" ] && pdftotext "$file" - >/dev/null 2>&1; do
    n=$((n + 1))
    [ $n -gt 100 ] && xd_fail "no PDF at $file: $(ls "$XD_OUT" | tr '\n' ' '); windows: $(xd_windows | tr '\n' ';')"
    sleep 0.1
  done
}

print_to_pdf "$pdf"
xd_pass "the report was printed into $pdf"
[ -z "$(ls "$pages")" ] || xd_fail "printing to a file sent pages to the printer: $(ls "$pages" | tr '\n' ' ')"

text=$(pdftotext -layout "$pdf" -)
printf '%s\n' "$text" >"$XD_OUT/ergebnis.txt"
# The text extraction may split a word where the printed letters stand apart,
# so the values are looked for with the blanks left out.
flat=$(tr -d ' \n' <<<"$text")
for value in KUNDEN_NR NAME ORT "Müller Bau GmbH" "München" "Bäckerei Schröder" "Köln" "Weiß & Söhne KG" "Düsseldorf" \
  "Grünwald Gärten" "Lübeck" "Hoffmann Elektro" "Straßburg"; do
  grep -qF -- "${value// /}" <<<"$flat" || xd_fail "the PDF's text lacks \"$value\" (see $XD_OUT/ergebnis.txt)"
done
grep -qE '^ *1 +Müller Bau GmbH +München' <<<"$text" ||
  xd_fail "the first record is not one line of its three values (see $XD_OUT/ergebnis.txt)"
xd_pass "the PDF's text holds the result's column headers and values, record by record"
size=$(pdfinfo "$pdf" 2>/dev/null | sed -n 's/^Page size: *\([0-9.]*\) x \([0-9.]*\) pts.*/\1x\2/p')
[ "$size" = "595.276x841.89" ] || [ "$size" = "595.28x841.89" ] || [ "$size" = "595x842" ] ||
  xd_fail "the PDF's page is $size pt, not A4"
xd_pass "the PDF's pages are A4"

pdftoppm -r 60 -png -f 1 -l 1 "$pdf" "$XD_OUT/ergebnis-page" || xd_fail "pdftoppm could not render page 1"
page=$(ls "$XD_OUT"/ergebnis-page*.png | head -1)
[ -n "$page" ] || xd_fail "pdftoppm wrote no picture"
xd_note "page 1 of the printed result: $page"
xd_pass "page 1 is rendered for a person to look at"

# "File|Close" closes the preview.
xd_key alt+f
xd_key c
xd_wait_gone '^Print Preview' "print preview"

# A second, smaller SELECT: its print holds its two rows and two columns only.
pdf2=$XD_OUT/ergebnis2.pdf
xdotool mousemove --sync $((X + 300)) $((Y + 115)) click 1 || xd_fail "click into the SQL editor"
sleep 0.3
xd_key ctrl+a
xd_type "select KUNDEN_NR, NAME from KUNDEN where KUNDEN_NR < 3 order by KUNDEN_NR"
xd_key alt+s
sleep 1.5
xd_screenshot result2
xdotool mousemove --sync $((X + 143)) $((Y + 55)) click 1 || xd_fail "click on \"Drucken\" again"
xd_wait_window '^Print Preview' "print preview of the second SQL result"
sleep 1
xd_screenshot preview2
print_to_pdf "$pdf2"
text2=$(pdftotext -layout "$pdf2" -)
printf '%s\n' "$text2" >"$XD_OUT/ergebnis2.txt"
flat2=$(tr -d ' \n' <<<"$text2")
for value in KUNDEN_NR NAME "Müller Bau GmbH" "Bäckerei Schröder"; do
  grep -qF -- "${value// /}" <<<"$flat2" || xd_fail "the second PDF's text lacks \"$value\" (see $XD_OUT/ergebnis2.txt)"
done
for value in ORT "München" "Köln" "Weiß & Söhne KG" "Grünwald Gärten" "Hoffmann Elektro" "Straßburg"; do
  grep -qF -- "${value// /}" <<<"$flat2" && xd_fail "the second PDF's text still holds \"$value\" of the first result (see $XD_OUT/ergebnis2.txt)"
done
grep -qE '^ *2 +Bäckerei Schröder *$' <<<"$text2" ||
  xd_fail "the second record is not one line of its two values (see $XD_OUT/ergebnis2.txt)"
xd_pass "the second print holds the second result's values alone"
xd_key alt+f
xd_key c
xd_wait_gone '^Print Preview' "print preview"

# "Datei|Ende" ends the program.
xd_korvada_datei
xd_key e
xd_expect_exit 0
