#!/usr/bin/env bash
# Real-display test of two dialogs the printing system asks of the platform:
# the file dialog shows the caller's yellow panel beside its file list, tells
# of the file selected while it runs between its show and close notifications,
# and gives the panel back afterwards; a printer's properties dialog takes
# paper, bin, orientation and copies by keyboard and hands them back on OK,
# and nothing on Escape.
# Usage: printdialogs.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

program=$1
xd_start "$2"

# run_dialog MODE TITLE: starts the program on the dialog and waits for it.
run_dialog() {
  rm -f "$XD_OUT/received.txt"
  "$program" "$XD_OUT" "$1" >"$XD_OUT/program-$1.log" 2>&1 &
  XD_PROGRAM_PID=$!
  xd_wait_window "$2" "$1 dialog"
  sleep 0.8
}

mkdir -p "$XD_OUT/files"
touch "$XD_OUT/files/januar.rep" "$XD_OUT/files/februar.rep"
run_dialog file '^Bericht laden$'
xd_screenshot file_dialog
eval "$(xdotool search --onlyvisible --name '^Bericht laden$' getwindowgeometry --shell | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
# The panel stands at the dialog's right edge, beside the file list.
# shellcheck disable=SC2046
xd_colours $((X + WIDTH - 120)) $((Y + HEIGHT / 3)) 60 40 | grep -qx FFFF00 ||
  xd_fail "no yellow panel at the file dialog's right edge: see $XD_SHOT"
# shellcheck disable=SC2046
! xd_colours $((X + 10)) $((Y + HEIGHT / 3)) 60 40 | grep -qx FFFF00 ||
  xd_fail "the panel covers the dialog's left side: see $XD_SHOT"
xd_pass "the file dialog shows the caller's panel beside the file list"
# A click on februar.rep in the list (its first row, below the header)
# selects it; Enter in the list takes it.
xdotool mousemove --sync $((X + 160)) $((Y + 70)) click 1 || xd_fail "click on februar.rep"
sleep 0.8
xd_screenshot file_selected
xd_key Return
xd_wait_file received.txt
xd_expect_exit 0
grep -qx 'OK=1' "$XD_OUT/received.txt" && grep -qx 'FileName=februar.rep' "$XD_OUT/received.txt" ||
  xd_fail "the file dialog answered $(tr '\n' ' ' <"$XD_OUT/received.txt")"
grep -qx 'PanelParent=holder' "$XD_OUT/received.txt" || xd_fail "the panel did not go back to its form"
[ "$(head -1 "$XD_OUT/events.txt")" = show ] && [ "$(tail -1 "$XD_OUT/events.txt")" = close ] &&
  grep -qx 'selection februar.rep' "$XD_OUT/events.txt" ||
  xd_fail "the notifications were: $(tr '\n' ';' <"$XD_OUT/events.txt")"
xd_pass "the file dialog answered februar.rep, told of its selection between show and close, and gave the panel back"

run_dialog properties '^Testdrucker$'
xd_screenshot properties_dialog
# The paper box has the focus: Letter; then the bin (Kassette), the
# orientation (Landscape) and, through its label's accelerator, the copies.
xd_key Down
xd_key Tab
xd_key Down
xd_key Tab
xd_key Down
xd_key alt+c
xd_key ctrl+a
xd_type "3"
sleep 0.3
xd_screenshot properties_chosen
xd_key Return
xd_wait_file received.txt
xd_expect_exit 0
[ "$(tr '\n' ' ' <"$XD_OUT/received.txt")" = "OK=1 Paper=1 Bin=15 Orientation=2 Copies=3 Collate=0 " ] ||
  xd_fail "the properties dialog answered $(tr '\n' ' ' <"$XD_OUT/received.txt")"
xd_pass "the properties dialog handed back Letter, Kassette, landscape and 3 copies"

run_dialog properties '^Testdrucker$'
xd_key Down
xd_key Escape
xd_wait_file received.txt
xd_expect_exit 0
[ "$(tr '\n' ' ' <"$XD_OUT/received.txt")" = "OK=0 Paper=9 Bin=7 Orientation=1 Copies=1 Collate=0 " ] ||
  xd_fail "the cancelled properties dialog answered $(tr '\n' ' ' <"$XD_OUT/received.txt")"
xd_pass "the cancelled properties dialog left the settings as they were"
