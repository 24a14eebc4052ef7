#!/usr/bin/env bash
# Real-display test of the program's small dialogs: the password dialog, the
# message box of a wrong password, the alias dialog and the About window
# ("Hilfe|Info") show their whole client area, so the buttons at their bottom
# are drawn in full with the form's face below them. The screenshots stay in
# the artifact folder for a person to look at.
# Usage: dialogs.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_korvada "$1"

face=D4D0C8
# click_at X Y: a left click at a screen point, after the pointer has come to
# rest there (a busy program may otherwise take the press before the move).
click_at() {
  xdotool mousemove --sync "$1" "$2" || xd_fail "pointer to $1,$2"
  sleep 0.3
  xdotool click 1 || xd_fail "click at $1,$2"
  sleep 0.3
}
# expect_bottom_button TITLE NAME CLIENT-W CLIENT-H DX BUTTON-H WHAT: the window
# shows the client size the form asked for, and the column DX of it, read
# upwards from its last row, runs through the form's face and then meets the
# dark lower edge of a button; the button's caption ink lies above that edge.
expect_bottom_button() {
  local x y w h
  read -r x y w h <<<"$(window_geometry "$1")"
  xd_screenshot "$2"
  xd_note "$7: window at $x,$y size ${w}x$h, screenshot $XD_SHOT"
  [ "$w" -eq "$3" ] && [ "$h" -eq "$4" ] || xd_fail "$7: the window's client area is ${w}x$h, the form asked for $3x$4"
  xd_pass "$7 shows the client area it asked for ($3x$4)"
  local column row=0 colour edge=-1
  column=$(convert "$XD_SHOT" -crop "1x$h+$((x + $5))+$y" +repage -depth 8 txt:- |
    sed -n 's/^0,\([0-9]*\):.*#\([0-9A-Fa-f]\{6\}\).*/\2/p' | tr 'a-f' 'A-F')
  [ "$(wc -l <<<"$column")" -eq "$h" ] || xd_fail "$7: the screenshot column has not $h rows"
  mapfile -t rows <<<"$column"
  [ "${rows[h - 1]}" = "$face" ] || xd_fail "$7: the last row at column $5 is ${rows[h - 1]}, not the form's face: a control is cut off"
  for ((row = h - 1; row >= 0; row--)); do
    colour=${rows[row]}
    [ "$colour" = "$face" ] && continue
    edge=$row
    break
  done
  case ${colour:-} in
    000000 | 404040 | 808080) ;;
    *) xd_fail "$7: above the face at the bottom comes $colour at row $edge, not the lower edge of a button" ;;
  esac
  xd_pass "$7: the lower edge of its bottom button is at row $edge, $((h - 1 - edge)) rows of face below it"
  xd_expect_colour_in $((x + $5 - 30)) $((y + edge - $6 + 4)) 60 $(($6 - 6)) 000000 "$7: the bottom button's caption"
}

wait_title Korvada "password dialog"
expect_bottom_button Korvada password 188 85 53 25 "the password dialog"
xd_type "falsch"
xd_key Return
wait_no_title Korvada "password dialog"
# The message of a wrong password is the platform's own message box, with the
# program's name as its title (the application's title is set only later).
wait_title korvada "message of the wrong password"
read -r mx my mw mh <<<"$(window_geometry korvada)"
xd_screenshot wrong_password
xd_note "the message box: window at $mx,$my size ${mw}x$mh, screenshot $XD_SHOT"
[ "$mh" -gt 50 ] || xd_fail "the message box is only $mh rows high"
# Its last rows are its bare face, so its button ends above them.
strip=$(xd_colours "$mx" $((my + mh - 4)) "$mw" 4)
[ "$(wc -l <<<"$strip")" -eq 1 ] || xd_fail "the message box's last rows hold more than its face: $(tr '\n' ' ' <<<"$strip")"
xd_pass "the message box's last rows are its face ($strip) below its button"
xd_key Return
wait_no_title korvada "message of the wrong password"
wait_title Korvada "password dialog, asked again"
xd_type "wolt"
xd_key Return
wait_title "Halvenor Korvada" "main window"
xd_pass "the main window shows after the password"

xd_key alt+d
xd_key Return
wait_title "Alias öffnen" "alias dialog"
expect_bottom_button "Alias öffnen" alias 211 248 55 25 "the alias dialog"
read -r ax ay _ _ <<<"$(window_geometry "Alias öffnen")"
# "Abbrechen" closes it.
click_at $((ax + 155)) $((ay + 224))
wait_no_title "Alias öffnen" "alias dialog"

xd_key alt+h
xd_key i
wait_title Korvada "About window"
expect_bottom_button Korvada about 338 179 169 25 "the About window"
read -r ax ay _ _ <<<"$(window_geometry Korvada)"
# "Schliessen" closes it.
click_at $((ax + 169)) $((ay + 160))
wait_no_title Korvada "About window"
xd_pass "\"Schliessen\" closes the About window"

xd_key alt+d
xd_key e
xd_expect_exit 0
