#!/usr/bin/env bash
# Real-display smoke test of the standard controls: types with umlauts and ß
# into an edit and a memo, clicks check boxes, chooses a list item, and checks
# what the form received and a few pixels of a screenshot, the tree list's
# among them.
# Usage: smoke.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

xd_click Edit
xd_type "Köln Straße"
xd_click Memo
xd_type "Grüße"
xd_key Return
xd_type "aus Österreich"
xd_click Check1 8 11
xd_click Check2 8 11
xd_click Check2 8 11
read -r _ _ _ itemHeight <<<"$(xd_geometry item List 2)"
xd_click List 20 $((itemHeight * 2 + itemHeight / 2))
# The menu bar: Alt with a letter opens "Datei" at its first item, Return chooses it;
# a click opens "Ansicht" and a click on its first item chooses that.
xd_key alt+d
xd_key Return
read -r mx my mw mh <<<"$(xd_geometry menu MenuAnsicht)"
xdotool mousemove --sync $((mx + mw / 2)) $((my + mh / 2)) click 1 || xd_fail "click on the menu bar"
sleep 0.5
xdotool mousemove --sync $((mx + 12)) $((my + mh + 10)) click 1 || xd_fail "click on the drop-down"
sleep 0.3
# The combo box at the screen's bottom edge opens its list above itself; a
# click on its third item chooses it.
read -r cx cy cw ch <<<"$(xd_geometry control Combo)"
read -r cih crows <<<"$(xd_geometry combo Combo)"
xd_click Combo
xd_screenshot combo
listTop=$((cy - crows * cih - 2))
xd_expect_pixel $((cx + cw / 2 + 10)) $((listTop + 1 + 5 * cih + cih / 2)) "$(xd_colour Window)" "combo list above the box"
xd_expect_pixel $((cx + cw / 2 + 10)) $((cy + ch + 8)) "$(xd_colour BtnFace)" "no combo list below the box"
xdotool mousemove --sync $((cx + 20)) $((listTop + 1 + 2 * cih + cih / 2)) click 1 || xd_fail "click on the combo list"
sleep 0.3
xd_click Report
xd_expect_lines received.txt "Edit=Köln Straße
Memo.Lines=2
Memo[0]=Grüße
Memo[1]=aus Österreich
Check1=1
Check2=0
List.ItemIndex=2
List.Item=Äpfel
Menu=MenuNeu,MenuListe
Combo=Eintrag 2
Clicks=1"

xd_screenshot smoke
read -r lx ly _ _ <<<"$(xd_geometry control List)"
read -r ix iy iw ih <<<"$(xd_geometry item List 2)"
xd_expect_pixel $((lx + ix + iw - 3)) $((ly + iy + ih / 2)) "$(xd_colour Highlight)" "selected list item background"
xd_expect_colour_in $((lx + ix + 2)) $((ly + iy + 1)) 40 $((ih - 2)) "$(xd_colour HighlightText)" "selected list item text"
xd_expect_no_colour_in $((lx + ix + 2)) $((ly + iy + 1)) 40 $((ih - 2)) "$(xd_colour WindowText)" "selected list item text"
read -r c1x c1y _ c1h <<<"$(xd_geometry control Check1)"
read -r c2x c2y _ c2h <<<"$(xd_geometry control Check2)"
xd_expect_colour_in $((c1x + 3)) $((c1y + (c1h - 13) / 2 + 3)) 7 7 "$(xd_colour WindowText)" "checked box shows its mark"
xd_expect_no_colour_in $((c2x + 3)) $((c2y + (c2h - 13) / 2 + 3)) 7 7 "$(xd_colour WindowText)" "unchecked box is empty"
read -r ex ey ew eh <<<"$(xd_geometry control Edit)"
xd_expect_pixel $((ex + ew - 4)) $((ey + eh / 2)) "$(xd_colour Window)" "edit background"

# A memo given its text before it showed draws it as one given the text after:
# the first character whole, at the same place.
read -r bx by bw bh <<<"$(xd_geometry control MemoBefore)"
read -r ax ay aw ah <<<"$(xd_geometry control MemoAfter)"
inkBefore=$(xd_ink_box "$bx" "$by" "$bw" "$bh")
inkAfter=$(xd_ink_box "$ax" "$ay" "$aw" "$ah")
xd_note "ink of the memo filled before showing: $inkBefore, after: $inkAfter"
[ "$inkBefore" = "$inkAfter" ] || xd_fail "the memo filled before showing draws its text at $inkBefore, the other at $inkAfter"
xd_pass "both memos draw their text whole at the same place ($inkBefore)"

# The same words in the same font: drawn through the canvas (label) and by the edit.
read -r ax ay aw ah <<<"$(xd_geometry control Label)"
read -r sx sy sw sh <<<"$(xd_geometry control Sample)"
canvasInk=$(xd_ink "$ax" "$ay" "$aw" "$ah")
editInk=$(xd_ink $((sx + 2)) $((sy + 2)) $((sw - 4)) $((sh - 4)))
xd_note "ink of the canvas text: $canvasInk, of the edit text: $editInk"
[ "$canvasInk" = "$editInk" ] || xd_fail "canvas text ($canvasInk) and edit text ($editInk) differ in size"
xd_pass "canvas text and edit text take the same room ($canvasInk)"

# The tree list: an expand button, grid lines, the focused row in the
# hide-selection colour (the focus is on the button), the sorted header's
# face and the footer's frame.
read -r bx by <<<"$(xd_geometry point TreeButton)"
xd_expect_pixel "$bx" "$by" "$(xd_colour GrayText)" "tree list expand button frame"
xd_expect_pixel $((bx + 2)) $((by + 4)) "$(xd_colour WindowText)" "tree list expand button minus"
read -r gx gy <<<"$(xd_geometry point TreeGrid)"
xd_expect_pixel "$gx" "$gy" "$(xd_colour BtnShadow)" "tree list grid line"
read -r fx fy <<<"$(xd_geometry point TreeFocused)"
xd_expect_pixel "$fx" "$fy" "$(xd_colour BtnFace)" "tree list focused row without the focus"
read -r hx hy <<<"$(xd_geometry point TreeHeader)"
xd_expect_pixel "$hx" "$hy" "$(xd_colour BtnFace)" "tree list header face"
read -r ox oy <<<"$(xd_geometry point TreeFooter)"
xd_expect_pixel "$ox" "$oy" "$(xd_colour WindowFrame)" "tree list footer frame"

# A focused memo with its caret before the first character: a caret taller than the
# letters stands there, and the character stays whole beside it.
xd_click MemoBefore
xd_key ctrl+Home
xd_screenshot caret
read -r bx by bw bh <<<"$(xd_geometry control MemoBefore)"
inkCaret=$(xd_ink_box "$bx" "$by" "$bw" "$bh")
xd_note "ink of the focused memo: $inkCaret, of the text alone: $inkAfter"
IFS='x+' read -r tw th tx ty <<<"$inkAfter"
IFS='x+' read -r cw ch cx cy <<<"$inkCaret"
[ "$cx" = "$tx" ] && [ "$cw" = "$tw" ] || xd_fail "the focused memo draws its text at $inkCaret, cut against $inkAfter"
[ "$ch" -gt "$th" ] || xd_fail "the focused memo shows no caret ($inkCaret)"
xd_pass "the caret stands before the first character, which stays whole ($inkCaret)"

xd_click Close
xd_expect_exit 0
