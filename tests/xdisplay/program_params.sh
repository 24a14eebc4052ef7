#!/usr/bin/env bash
# Real-display test of the parameter dialog in the program on the demo
# database: an UPDATE with :NR and :NAME typed into the SQL editor runs with
# "&Starten"; the dialog lists both parameters, the values are typed into the
# "Wert" cells (the second one still in its editor) and "Parameter setzen"
# runs the statement. A second statement with the same parameters shows the
# remembered values and runs with them as they stand. Once the program has
# ended, the rows each statement touched are read from the database.
# Usage: program_params.sh PROGRAM DEMO-DB-MAKER ROW-READER ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

program=$1 maker=$2 rows=$3
xd_start "$4"
xd_korvada_demo "$program" "$maker"

eval "$(xdotool search --onlyvisible --name '^Halvenor Korvada - DEMO' getwindowgeometry --shell | grep -E '^(X|Y)=')"
main_x=$X main_y=$Y

# run_statement SQL: types the statement into the (empty) SQL editor and runs it.
run_statement() {
  xdotool mousemove --sync $((main_x + 300)) $((main_y + 115)) click 1 || xd_fail "click into the SQL editor"
  sleep 0.3
  xd_type "$1"
  xd_key alt+s
  xd_wait_window '^Parameter eingeben$' "parameter dialog"
  sleep 0.5
  dialog=$(window_id "Parameter eingeben")
  read -r dx dy dw dh <<<"$(xd_client_geometry "$dialog")"
}

# press_set: "Parameter setzen" in the dialog's bottom panel, then the
# statement's result message.
press_set() {
  xdotool mousemove --sync $((dx + 192)) $((dy + dh - 41 + 20)) click 1 || xd_fail "click on Parameter setzen"
  xd_wait_gone '^Parameter eingeben$' "parameter dialog"
  xd_wait_window '^Information$' "result of the statement"
  sleep 0.3
  xd_screenshot "$1"
  xd_key Return
  xd_wait_gone '^Information$' "result of the statement"
  sleep 0.3
}

run_statement "update KUNDEN set ORT = 'Paramort' where KUNDEN_NR = :NR or NAME = :NAME"
xd_screenshot dialog_first
# The dialog shows laid out at its own size at once: in the header row,
# "Parameter" is 183 pixels wide and the edge of "Wert" stands at the grid's
# right border inside the dialog, not beyond it.
header_y=$((dy + 10))
face=$(xd_pixel $((dx + 150)) $header_y)
edge=$(xd_pixel $((dx + 183)) $header_y)
[ "$edge" != "$face" ] || xd_fail "no column edge 183 pixels into the header on the first show (see $XD_SHOT)"
[ "$(xd_pixel $((dx + dw - 2)) $header_y)" = "$edge" ] ||
  xd_fail "the header of \"Wert\" does not end at the grid's right border inside the dialog (see $XD_SHOT)"
xd_pass "the first layout fills the dialog: \"Parameter\" 183 pixels wide, \"Wert\" ending inside it"
# A click into the first row's "Wert" cell focuses it; typing opens its
# editor, Down posts the value and goes on in the second row, whose value is
# still being typed when the button is pressed.
xdotool mousemove --sync $((dx + 183 + 60)) $((dy + 30)) click 1 || xd_fail "click into the first Wert cell"
sleep 0.5
xd_type "3"
xd_key Down
sleep 0.3
xd_screenshot dialog_second_row
xd_type "Hoffmann Elektro"
xd_screenshot dialog_typed
press_set result_first

# The same parameters in another statement: the dialog shows the values of
# the first run, and pressing the button at once runs with them.
run_statement "update KUNDEN set PLZ = '99999' where KUNDEN_NR = :NR or NAME = :NAME"
sleep 0.3
xd_screenshot dialog_remembered
press_set result_second

xd_korvada_datei
xd_key Down Down Down Down
xd_key Return
xd_wait_window '^Halvenor Korvada$' "caption after closing"
xd_key alt+d
xd_key e
xd_expect_exit 0

# The database file is free again once the program has ended.
got=$("$rows" "$database" "select KUNDEN_NR from KUNDEN where ORT = 'Paramort' order by KUNDEN_NR") ||
  xd_fail "the rows could not be read back"
[ "$got" = "$(printf '3\n5')" ] ||
  xd_fail "rows the first statement touched: $(printf '%s' "$got" | tr '\n' ';'), expected 3 and 5"
xd_pass "the typed values reached the statement: rows 3 (by NR) and 5 (by NAME) were updated"
got=$("$rows" "$database" "select KUNDEN_NR from KUNDEN where PLZ = '99999' order by KUNDEN_NR") ||
  xd_fail "the rows could not be read back"
[ "$got" = "$(printf '3\n5')" ] ||
  xd_fail "rows the second statement touched: $(printf '%s' "$got" | tr '\n' ';'), expected 3 and 5"
xd_pass "the second run showed and used the remembered values"
