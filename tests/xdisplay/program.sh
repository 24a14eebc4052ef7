#!/usr/bin/env bash
# Real-display test of the program itself: Korvada starts with its password
# dialog, takes the password typed into it, shows its main window, and ends
# through "Datei|Ende" with status 0, leaving its settings file beside it.
# Usage: program.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_korvada "$1"

timeout 20 xdotool search --sync --onlyvisible --name '^Korvada$' >/dev/null ||
  xd_fail "no password dialog within 20 s: $(tail -5 "$XD_OUT/program.log")"
xd_pass "the password dialog shows"
sleep 0.5
xd_type "wolt"
xd_key Return
timeout 20 xdotool search --sync --onlyvisible --name '^Halvenor Korvada' >/dev/null ||
  xd_fail "no main window within 20 s: $(tail -5 "$XD_OUT/program.log")"
xd_pass "the main window shows after the password"
sleep 0.5
xd_screenshot main
xd_key alt+d
xd_key e
xd_expect_exit 0
[ -f "$XD_OUT/korvada.ini" ] || xd_fail "no settings file beside the program"
xd_pass "the settings file was written beside the program"
