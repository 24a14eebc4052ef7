#!/usr/bin/env bash
# Real-display test of the program on the demo database: after the password,
# "Datei|Alias öffnen" opens DEMO, an INSERT and a SELECT typed into the SQL
# editor run with "&Starten", a cell of the live result is edited in the grid
# and posted, "Datei|Datenbank schliessen" closes the database and
# "Datei|Ende" ends the program. Then the inserted and the edited row are read
# from the database, and the settings file must name DEMO as the recent alias.
# Usage: program_demo.sh PROGRAM DEMO-DB-MAKER ROW-READER ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

program=$1 maker=$2 rows=$3
xd_start "$4"
xd_korvada_demo "$program" "$maker"

# The SQL editor lies below the menu bar, the page tabs and the toolbar.
eval "$(xdotool search --onlyvisible --name '^Halvenor Korvada - DEMO' getwindowgeometry --shell | grep -E '^(X|Y)=')"
xdotool mousemove --sync $((X + 300)) $((Y + 115)) click 1 || xd_fail "click into the SQL editor"
sleep 0.3
xd_type "select ORT from KUNDEN where KUNDEN_NR = 2"
# The INSERT goes in above it, so that the characters typed with Shift ("(",
# "'", ";") land in front of text that they must leave alone.
xd_key ctrl+Home
xd_type "insert into KUNDEN (KUNDEN_NR, NAME, ORT) values (901, 'Probe Xdisplay', 'Bonn');"
xd_key Return
xd_screenshot editor
xd_key alt+s
# A script of two statements ends with its summary.
xd_wait_window '^Information$' "script summary"
sleep 0.5
xd_screenshot summary
xd_key Return
xd_wait_gone '^Information$' "script summary"
sleep 0.3

# A click into the result's only cell opens its editor (F2 opens it too);
# the typed text replaces the value and Enter posts it.
xdotool mousemove --sync $((X + 30)) $((Y + 196)) click 1 || xd_fail "click into the result grid"
sleep 0.5
xd_key F2
xd_key ctrl+a
xd_type "Bühl"
xd_key Return
sleep 0.3
xd_screenshot edited

xd_korvada_datei
xd_key Down Down Down Down
xd_key Return
xd_wait_window '^Halvenor Korvada$' "caption after closing"
xd_pass "the database is closed"
xd_screenshot closed
xd_key alt+d
xd_key e
xd_expect_exit 0

got=$("$rows" "$database" "select KUNDEN_NR, NAME, ORT from KUNDEN where KUNDEN_NR in (2, 901) order by KUNDEN_NR") ||
  xd_fail "the rows could not be read back"
expected="2|Bäckerei Schröder|Bühl
901|Probe Xdisplay|Bonn"
[ "$got" = "$expected" ] || xd_fail "rows in the database: $(printf '%s' "$got" | tr '\n' ';'), expected the inserted and the edited row"
xd_pass "the inserted row and the edited cell are in the database"

[ -f "$XD_OUT/korvada.ini" ] || xd_fail "no settings file beside the program"
# The file has CR LF line ends.
tr -d '\r' <"$XD_OUT/korvada.ini" | grep -A1 -E '^\[LastDB_' | grep -qx '0=DEMO' ||
  xd_fail "the settings file keeps no recent alias DEMO: $(cat "$XD_OUT/korvada.ini")"
xd_pass "the settings file keeps DEMO as the most recent alias"
