#!/usr/bin/env bash
# Real-display test of the table overview and a CSV round trip, as a user does
# it with keyboard and mouse: after the password, "Datei|Alias öffnen" opens
# DEMO; a CREATE TABLE typed into the SQL editor and run with "&Starten" makes
# an empty copy of KUNDEN, and the recent entry "&1 DEMO" opens the database
# again so that the overview lists the copy too. On "Tabellenübersicht",
# "&Count Lesen" fills the empty "Anzahl Records" cells; a click on KUNDEN's
# mark cell marks it and "&Export Tabellen" writes KUNDEN.csv into the folder
# the user goes to in the folder dialog. The file is copied to KUNDEN_KOPIE.csv (the
# import reads <TABLE>.csv), only the copy is marked, "&Import Tabellen" reads
# it, its log shows as a print preview, and "&Count Lesen" counts the copy alone. After "Datei|Ende" every column
# of every row of the copy must equal the source in the database.
# Usage: program_tables.sh PROGRAM DEMO-DB-MAKER ROW-READER ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

program=$1 maker=$2 rows=$3
xd_start "$4"
csv=$XD_OUT/csv
mkdir -p "$csv"
xd_korvada_demo "$program" "$maker"

# Places in the main window, from its top left corner: the SQL editor below
# the menu bar, the page tabs and the toolbar; the overview's tab; the
# overview's rows (19 pixels high) with the mark cell's box and the
# "Anzahl Records" cell.
eval "$(xdotool search --onlyvisible --name '^Halvenor Korvada - DEMO' getwindowgeometry --shell | grep -E '^(X|Y)=')"
row_y() { echo $((Y + 87 + 19 * $1)); }
mark_box() { echo "$((X + 11)) $(row_y "$1") 14 14"; }
count_cell() { echo "$((X + 490)) $(($(row_y "$1") + 1)) 262 14"; }
# (A move of the pointer to where it stands would wait for a motion that never comes.)
click_mark() {
  local x=$((X + 18)) y=$(($(row_y "$1") + 7))
  xdotool mousemove $((x + 2)) "$y" mousemove --sync "$x" "$y" click 1 || xd_fail "click on the mark cell of row $1"
  sleep 0.3
}
# The demo's tables and views as the overview lists them, and the rows of
# the source table and of its copy.
tables=(Artikel Bestellpositionen Bestelluebersicht Bestellungen Kunden Kunden_kopie Messwerte)
source_row=4 copy_row=5

# The copy: KUNDEN's columns with their types, defaults and key.
xdotool mousemove --sync $((X + 300)) $((Y + 115)) click 1 || xd_fail "click into the SQL editor"
sleep 0.3
xd_type "create table KUNDEN_KOPIE (KUNDEN_NR INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(60) NOT NULL, ORT VARCHAR(40), PLZ CHAR(5), GEBURTSTAG DATE, KREDITLIMIT NUMERIC(12,2), RABATT FLOAT, AKTIV BOOLEAN DEFAULT TRUE, ANGELEGT_AM TIMESTAMP DEFAULT CURRENT_TIMESTAMP, BEMERKUNG BLOB SUB_TYPE TEXT)"
xd_screenshot create_typed
xd_key alt+s
xd_wait_window '^Information$' "result of the CREATE TABLE"
sleep 0.3
xd_screenshot create_result
xd_key Return
xd_wait_gone '^Information$' "result of the CREATE TABLE"
xd_pass "the CREATE TABLE ran from the SQL editor"

# The overview lists what the database held when it was opened: the recent
# entry opens DEMO again, and the list holds the copy.
xd_key alt+d
xd_key 1
xdotool mousemove --sync $((X + 135)) $((Y + 30)) click 1 || xd_fail "click on the tab Tabellenübersicht"
sleep 0.3
# rows_listed: every table's row shows its mark box, and no row follows.
rows_listed() {
  local i
  for i in "${!tables[@]}"; do
    # shellcheck disable=SC2046
    xd_colours $(mark_box "$i") | grep -qx 808080 || return 1
  done
  # shellcheck disable=SC2046
  ! xd_colours $(mark_box ${#tables[@]}) | grep -qx 808080
}
n=0
until xd_screenshot overview && rows_listed; do
  n=$((n + 1))
  [ $n -gt 40 ] && xd_fail "the overview does not show the ${#tables[@]} rows of DEMO with the copy: see $XD_SHOT; windows: $(xd_windows | tr '\n' ';')"
  sleep 0.5
done
xd_pass "the overview lists the ${#tables[@]} tables and views of DEMO with the copy"

# counts_shown I...: exactly the rows named have ink in their count cell.
counts_shown() {
  local i want ink
  for i in "${!tables[@]}"; do
    want=no
    [[ " $* " == *" $i "* ]] && want=yes
    # shellcheck disable=SC2046
    ink=$(xd_ink $(count_cell "$i"))
    if [ "$ink" = "1 1" ]; then [ $want = no ] || return 1; else [ $want = yes ] || return 1; fi
  done
}
counts_shown || xd_fail "count cells have ink before counting: see $XD_SHOT"
xd_pass "no table has a count before \"Count Lesen\""

# wait_counts WHAT SHOT I...: waits until exactly those rows show a count.
wait_counts() {
  local what=$1 shot=$2 n=0
  shift 2
  until xd_screenshot "$shot" && counts_shown "$@"; do
    n=$((n + 1))
    [ $n -gt 40 ] && xd_fail "$what: see $XD_SHOT; windows: $(xd_windows | tr '\n' ';')"
    sleep 0.5
  done
}
# With no mark every table is counted.
xd_key alt+c
xd_wait_gone '^Fortschritt$' "progress of the count" 10
wait_counts "not every table got a count" counted "${!tables[@]}"
xd_pass "\"Count Lesen\" filled every count cell"

click_mark $source_row
n=0
# shellcheck disable=SC2046
until xd_screenshot marked_source && xd_colours $(mark_box $source_row) | grep -qx 000000; do
  n=$((n + 1))
  [ $n -gt 20 ] && xd_fail "a click on the mark cell of ${tables[source_row]} shows no mark: see $XD_SHOT"
  sleep 0.3
done
xd_pass "a click on its mark cell marks ${tables[source_row]}"

# answer_folder TITLE HOW: answers the folder dialog, whose file name box
# proposes "Kein Dateiname nötig". "go": the folder typed into the box and
# Enter go there, the box keeps the proposal, and Enter takes it; "name": the
# folder and the proposal typed into the box are taken at once.
answer_folder() {
  xd_wait_window "^$1\$" "folder dialog"
  sleep 0.5
  xd_key ctrl+a
  if [ "$2" = go ]; then
    xd_type "$csv/"
    xd_key Return
    sleep 0.5
    xd_screenshot folder_entered
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || xd_fail "the folder dialog closed on going to the folder"
  else
    xd_type "$csv/Kein Dateiname nötig"
  fi
  xd_key Return
  xd_wait_gone "^$1\$" "folder dialog"
}
xd_key alt+e
answer_folder 'Bitte wechseln Sie ins Exportverzeichnis\.\.\.' go
# "Soll die Exportdateien als erste Zeile die Feldnamen enthalten?"
xd_wait_window '^Confirm$' "question for a header line"
sleep 0.3
xd_screenshot export_question
xd_key y
xd_wait_window '^Information$' "end of the export"
sleep 0.3
xd_screenshot exported
xd_key Return
xd_wait_gone '^Information$' "end of the export"
[ "$(cd "$csv" && ls)" = "KUNDEN.csv" ] || xd_fail "the export folder holds $(cd "$csv" && ls | tr '\n' ' '), expected KUNDEN.csv alone"
# A header line and one line per row, each ending in CR LF; umlauts in UTF-8.
[ "$(head -1 "$csv/KUNDEN.csv")" = $'KUNDEN_NR;NAME;ORT;PLZ;GEBURTSTAG;KREDITLIMIT;RABATT;AKTIV;ANGELEGT_AM;BEMERKUNG\r' ] ||
  xd_fail "the export's first line is not the field names: $(head -1 "$csv/KUNDEN.csv")"
[ "$(grep -c $'\r$' "$csv/KUNDEN.csv")" = 6 ] && [ "$(wc -l <"$csv/KUNDEN.csv")" = 6 ] ||
  xd_fail "the export does not hold 6 lines ending in CR LF: $(od -c "$csv/KUNDEN.csv" | tail -3)"
grep -q '^1;Müller Bau GmbH;München;' "$csv/KUNDEN.csv" || xd_fail "the export lost the umlauts of row 1"
xd_pass "KUNDEN.csv holds the field names and the 5 rows"

# The user's part: the import reads the file named after its table.
cp "$csv/KUNDEN.csv" "$csv/KUNDEN_KOPIE.csv"
click_mark $source_row
click_mark $copy_row
n=0
# shellcheck disable=SC2046
until xd_screenshot marked_copy && xd_colours $(mark_box $copy_row) | grep -qx 000000 &&
  ! xd_colours $(mark_box $source_row) | grep -qx 000000; do
  n=$((n + 1))
  [ $n -gt 20 ] && xd_fail "the marks did not move from ${tables[source_row]} to ${tables[copy_row]}: see $XD_SHOT"
  sleep 0.3
done
xd_pass "only ${tables[copy_row]} is marked"

xd_key alt+i
answer_folder 'Bitte wechseln Sie ins Importverzeichnis\.\.\.' name
# "Enthalten die Importdatei als erste Zeile die Feldnamen?"
xd_wait_window '^Confirm$' "question for a header line"
sleep 0.3
xd_screenshot import_question
xd_key y
xd_wait_gone '^Confirm$' "question for a header line"
# The import ends with its progress window; a value or a row it could not
# take shows an error box; then the print preview of the import's log tells
# what was imported; "File|Close" closes it.
xd_wait_gone '^Fortschritt$' "progress of the import" 10
if xd_windows | grep -qx 'Error'; then
  xd_screenshot import_error
  xd_fail "the import reported an error: see $XD_SHOT"
fi
xd_wait_window '^Print Preview' "the print preview of the import's log"
sleep 1
xd_screenshot import_log
xd_key alt+f
xd_key c
xd_wait_gone '^Print Preview' "the print preview of the import's log"
xd_pass "the import ran and showed its log's print preview"

# With a mark only the marked table is counted: the copy holds the rows now.
xd_key alt+c
xd_wait_gone '^Fortschritt$' "progress of the count" 10
wait_counts "after the import only the copy should show a count" counted_after_import $copy_row
xd_pass "\"Count Lesen\" counts the marked copy alone"

xd_korvada_datei
xd_key e
xd_expect_exit 0

# Every column of both tables as text (NULLs as <null>), and the rows equal
# in every column by the database's own comparison.
read_rows() { "$rows" "$database" "$1" || xd_fail "the rows could not be read back: $1"; }
original=$(read_rows "select * from KUNDEN order by KUNDEN_NR")
copied=$(read_rows "select * from KUNDEN_KOPIE order by KUNDEN_NR")
printf '%s\n' "$original" >"$XD_OUT/rows_source.txt"
printf '%s\n' "$copied" >"$XD_OUT/rows_copy.txt"
grep -q '<null>' <<<"$original" && grep -q 'Straßburg' <<<"$original" ||
  xd_fail "the source rows hold no NULL or no umlaut: the comparison would prove little"
diff -u "$XD_OUT/rows_source.txt" "$XD_OUT/rows_copy.txt" >"$XD_OUT/rows.diff" ||
  xd_fail "the copy's rows differ from the source's: $(cat "$XD_OUT/rows.diff")"
same="c.KUNDEN_NR = k.KUNDEN_NR"
for column in NAME ORT PLZ GEBURTSTAG KREDITLIMIT RABATT AKTIV ANGELEGT_AM BEMERKUNG; do
  same+=" and c.$column is not distinct from k.$column"
done
matched=$(read_rows "select count(*) from KUNDEN k where exists (select 1 from KUNDEN_KOPIE c where $same)")
total=$(read_rows "select count(*) from KUNDEN")
copies=$(read_rows "select count(*) from KUNDEN_KOPIE")
xd_note "rows matched in every column: $matched of $total (the copy holds $copies)"
[ "$total" = 5 ] && [ "$matched" = "$total" ] && [ "$copies" = "$total" ] ||
  xd_fail "$matched of $total source rows have an equal row in the copy, which holds $copies"
xd_pass "the copy holds the $total rows of KUNDEN, equal in every column, NULLs and umlauts included"
