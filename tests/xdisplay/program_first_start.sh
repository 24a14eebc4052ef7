#!/usr/bin/env bash
# Real-display test of a new user's first start: the README's run command
# (scripts/run) starts Korvada on a display; the start-up word the README
# names opens it, "Datei|Alias öffnen" opens DEMO, a SELECT typed into the SQL
# editor runs with "&Starten", and the "Inspector" button shows the field
# inspector: its list holds the result's fields, and choosing them one after
# the other shows each field of the current row in its memo.
# The program's settings file beside it belongs to the build folder: one that
# is there is moved aside for the run and put back afterwards.
# Usage: program_first_start.sh REPOSITORY BUILD-FOLDER ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

repo=$1 build=$2
xd_start "$3"
word=$(sed -n 's/.*The built-in word is `\([^`]*\)`.*/\1/p' "$repo/README.md")
[ -n "$word" ] || xd_fail "the README names no built-in start-up word"
xd_pass "the README names the start-up word"

settings=$build/app/program/korvada.ini
if [ -e "$settings" ]; then
  mv "$settings" "$XD_OUT/korvada.ini.aside"
  XD_ON_EXIT="rm -f '$settings'; mv '$XD_OUT/korvada.ini.aside' '$settings'"
else
  XD_ON_EXIT="rm -f '$settings'"
fi
export XDG_CONFIG_HOME="$XD_OUT/config" XDG_DATA_HOME="$XD_OUT/data"
KORVADA_BUILD_DIR=$build bash "$repo/scripts/run" >"$XD_OUT/program.log" 2>&1 &
XD_PROGRAM_PID=$!

# The run command checks the set-up and the build before it starts the program.
wait_title Korvada "password dialog" 180
grep -q "run: the demo database is ready" "$XD_OUT/program.log" || xd_fail "the run command made no demo database"
xd_pass "the run command made the demo database and started the program"
xd_type "$word"
xd_key Return
wait_title "Halvenor Korvada" "main window"
xd_pass "the README's start-up word opens the main window"
sleep 0.5

xd_key alt+d
xd_key Return
wait_title "Alias öffnen" "alias dialog"
xd_key Down
xd_key Return
wait_no_title "Alias öffnen" "alias dialog"
wait_title "Halvenor Korvada - DEMO (SQL)" "caption of the open alias"
xd_pass "DEMO is open"
sleep 0.5

read -r X Y _ _ <<<"$(window_geometry "Halvenor Korvada - DEMO (SQL)")"
xdotool mousemove --sync $((X + 300)) $((Y + 115)) click 1 || xd_fail "click into the SQL editor"
sleep 0.3
xd_type "select NAME, ORT from KUNDEN order by KUNDEN_NR"
xd_key alt+s
sleep 1
xd_screenshot result

# "Inspector" is the ninth button of the toolbar above the editor.
xdotool mousemove --sync $((X + 468)) $((Y + 58)) click 1 || xd_fail "click on Inspector"
wait_title FieldInspector "field inspector"
xd_pass "the Inspector button shows the field inspector"
read -r ix iy iw ih <<<"$(window_geometry FieldInspector)"
xd_screenshot inspector_empty
# The memo's text area: below the top panel (33 rows), inside a 4-pixel border
# and the memo's frame, left of its scroll bar.
memo="$((ix + 12)) $((iy + 43)) $((iw - 48)) $((ih - 56))"
# shellcheck disable=SC2086
[ "$(xd_colours $memo | wc -l)" -eq 1 ] || xd_fail "the memo shows something before a field is chosen"
xd_pass "the memo is empty before a field is chosen"

# The drop-down list opens on a click; Down and Return choose its next entry.
choose_next() {
  xdotool mousemove --sync $((ix + 60)) $((iy + 16)) click 1 || xd_fail "click on the field list"
  sleep 0.5
  xd_key Down
  xd_key Return
  sleep 0.5
}
choose_next
xd_screenshot inspector_name
# shellcheck disable=SC2086
[ "$(xd_colours $memo | wc -l)" -gt 1 ] || xd_fail "choosing the first field shows nothing in the memo: $XD_SHOT"
name_shot=$XD_SHOT
xd_pass "the first field of the list shows in the memo"
choose_next
xd_screenshot inspector_ort
# shellcheck disable=SC2086
[ "$(xd_colours $memo | wc -l)" -gt 1 ] || xd_fail "choosing the second field shows nothing in the memo: $XD_SHOT"
read -r mx my mw mh <<<"$memo"
differ=$(compare -metric AE -extract "${mw}x$mh+$mx+$my" "$name_shot" "$XD_SHOT" null: 2>&1 || true)
[ "${differ%% *}" != 0 ] || xd_fail "the second field shows what the first showed"
xd_pass "the second field of the list shows another value ($differ pixels differ)"

# The button hides the inspector again; the program ends through "Datei|Ende".
xdotool mousemove --sync $((X + 468)) $((Y + 58)) click 1 || xd_fail "click on Inspector"
wait_no_title FieldInspector "field inspector"
xd_korvada_datei
xd_key e
xd_expect_exit 0
