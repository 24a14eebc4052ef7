#!/usr/bin/env bash
# Real-display test of the text editor: typing "ap" completes «Apple» with the
# tail selected; the right-aligned editor without the focus shows its text at
# its right edge (painted, its EDIT clipped away) and, focused, in its EDIT at
# the left; the password editor echoes, deletes a word on Ctrl+Backspace, and
# Ctrl+C leaves the clipboard as it was. The screenshots stay in the artifact folder.
# Usage: textedit.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

highlight=$(xd_colour highlight)
read -r lx ly lw lh <<<"$(xd_geometry control Lookup)"
read -r rx ry rw rh <<<"$(xd_geometry control Right)"

xd_type "ap"
xd_screenshot completed
xd_expect_colour_in "$lx" "$ly" "$lw" "$lh" "$highlight" "the completed tail is selected"
# The right-aligned editor is unfocused: its text stands at the right edge and
# nothing at the left, where the EDIT would show it.
half=$((rw / 2))
xd_expect_colour_in "$((rx + rw - 14))" "$((ry + 3))" 11 "$((rh - 6))" 000000 "the unfocused right-aligned text reaches the right edge"
xd_expect_no_colour_in "$((rx + 3))" "$((ry + 3))" "$((half - 3))" "$((rh - 6))" 000000 "nothing of the unfocused right-aligned text at the left"
# Where the text's ink lies inside the frame: its gaps to the left and right.
box=$(xd_ink_box "$((rx + 2))" "$((ry + 2))" "$((rw - 4))" "$((rh - 4))")
[[ $box =~ ^([0-9]+)x[0-9]+\+([0-9]+)\+[0-9]+$ ]] || xd_fail "no text in the right-aligned editor ($box)"
left=${BASH_REMATCH[2]} right=$((rw - 4 - BASH_REMATCH[2] - BASH_REMATCH[1]))
[ "$right" -le 4 ] && [ "$left" -gt "$half" ] || xd_fail "the unfocused right-aligned text is not at the right (gaps $left and $right)"
xd_pass "the unfocused right-aligned text stands at the right (gaps $left and $right)"
xd_key Tab
xd_screenshot focused
# Focused, the EDIT shows the text where it is edited: at the left.
xd_expect_colour_in "$((rx + 3))" "$((ry + 3))" "$((half - 3))" "$((rh - 6))" 000000 "the focused right-aligned editor edits at the left"
xd_expect_no_colour_in "$((rx + half))" "$((ry + 3))" "$((half - 10))" "$((rh - 6))" 000000 "the painted right-aligned text is gone while focused"
xd_key Tab
# Ctrl+Backspace takes the word before the caret, Backspace the space before it.
xd_type "geheim wort"
xd_key ctrl+BackSpace BackSpace
xd_key ctrl+a ctrl+c
xd_screenshot password
xd_pass "the password editor echoes (screenshot $XD_SHOT)"
xd_key Tab
xd_expect_exit
xd_expect_lines received.txt "lookup Apple
right rechts
password geheim
clipboard Ablage"
