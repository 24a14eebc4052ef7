#!/usr/bin/env bash
# Real-display test of the page setup dialog: on the Page tab a click on
# "Letter" in the paper list chooses it; on the Margins tab the sample page
# has Letter's proportions, a top margin typed into its field moves the
# sample's top margin line down by that many millimetres; on the Header\Footer
# page words typed into the six text fields stand at the left, in the middle
# and at the right of their fields; OK gives the style the paper, the margin
# and the texts. Screenshots of each step are kept.
# Usage: pagesetup.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

state() { sed -n "s/^$1 //p" "$XD_OUT/state.txt"; }
wait_state() {
  local n=0
  until [ "$(state "$1")" = "$2" ]; do
    n=$((n + 1))
    [ $n -gt 50 ] && xd_fail "$1 stayed '$(state "$1")', expected '$2': $(cat "$XD_OUT/state.txt")"
    sleep 0.1
  done
}
xd_wait_file state.txt
xd_screenshot page_tab
[ "$(state paper)" = 9 ] || xd_fail "the style's A4 is not the chosen paper: $(cat "$XD_OUT/state.txt")"

letter=$(sed -n 's/^paper \([0-9]*\) Letter$/\1/p' "$XD_OUT/geometry.txt")
[ -n "$letter" ] || xd_fail "the paper list offers no Letter: $(grep '^paper' "$XD_OUT/geometry.txt")"
xd_click "Paper$letter"
wait_state paper 1
xd_screenshot letter_chosen
xd_pass "a click on Letter chose it"

xd_click Tab1
wait_state tab 1
sleep 0.3
xd_wait_file margins.txt
xd_screenshot margins_tab
read -r px py pw ph <<<"$(state samplepage)"
# Letter is 215,9 x 279,4 mm: 0,773 wide for its height (A4 is 0,707).
ratio=$((pw * 1000 / ph))
[ "$ratio" -ge 760 ] && [ "$ratio" -le 786 ] ||
  xd_fail "the sample page is $pw x $ph, not Letter's proportions"
xd_pass "the sample page has Letter's proportions ($pw x $ph)"
xd_expect_colour_in "$((px + 2))" "$((py + ph / 2))" "$((pw - 4))" 1 "$(xd_colour Window)" "the sample page is white"
old=$(state sampletop)
xd_expect_colour_in "$((px + pw / 3))" "$old" "$((pw / 3))" 1 "$(xd_colour WindowText)" "the top margin line at 12,7 mm"

read -r mx my mw mh <<<"$(sed -n 's/^control MarginTop //p' "$XD_OUT/margins.txt")"
xdotool mousemove --sync $((mx + mw / 2)) $((my + mh / 2)) click --repeat 3 1
sleep 0.3
xd_key ctrl+a
xd_type "40"
xd_key Tab
wait_state sampletopvalue 400
xd_screenshot margin_typed
new=$(state sampletop)
# The middle third of the page's width: the left and right margin lines cross every row.
# 27,3 mm more at the sample's zoom: the line moves by that share of the page's height.
want=$(((400 - 127) * ph / 2794))
moved=$((new - old))
[ $((moved - want)) -le 2 ] && [ $((want - moved)) -le 2 ] ||
  xd_fail "the top margin line moved $moved pixels, expected about $want"
xd_expect_colour_in "$((px + pw / 3))" "$new" "$((pw / 3))" 1 "$(xd_colour WindowText)" "the top margin line at 40 mm"
xd_expect_no_colour_in "$((px + pw / 3))" "$old" "$((pw / 3))" 1 "$(xd_colour WindowText)" "no line left at 12,7 mm"
xd_pass "the sample's top margin line moved $moved pixels down"

xd_click Tab2
wait_state tab 2
xd_wait_file fields.txt
field() { sed -n "s/^control $1 //p" "$XD_OUT/fields.txt"; }
for f in memHeaderLeft:Kopf memHeaderCenter:Mitte memHeaderRight:Seite memFooterLeft:Fuß memFooterCenter:Mitte \
         memFooterRight:Ende; do
  read -r x y w h <<<"$(field "${f%%:*}")"
  [ -n "$h" ] || xd_fail "fields.txt names no ${f%%:*}"
  xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1
  sleep 0.2
  xd_key ctrl+a
  xd_type "${f#*:}"
done
# The focus back on the tab: no caret in a field.
xd_click Tab2
xd_screenshot header_footer
# Where the word's ink lies in the field's first line: its left and right gaps.
gaps() {
  local x y w h box iw ix
  read -r x y w h <<<"$(field "$1")"
  box=$(xd_ink_box "$x" "$y" "$w" 14)
  [[ $box =~ ^([0-9]+)x[0-9]+\+([0-9]+)\+[0-9]+$ ]] || xd_fail "no text in $1 ($box)"
  iw=${BASH_REMATCH[1]} ix=${BASH_REMATCH[2]}
  echo "$ix $((w - ix - iw))"
}
for m in memHeaderLeft memFooterLeft; do
  read -r l r <<<"$(gaps $m)"
  [ "$l" -le 6 ] && [ "$r" -gt 20 ] || xd_fail "$m: the text is not at the left (gaps $l and $r)"
  xd_pass "$m shows its text at the left (gaps $l and $r)"
done
for m in memHeaderCenter memFooterCenter; do
  read -r l r <<<"$(gaps $m)"
  [ $((l - r)) -le 3 ] && [ $((r - l)) -le 3 ] && [ "$l" -gt 10 ] || xd_fail "$m: the text is not centred (gaps $l and $r)"
  xd_pass "$m shows its text centred (gaps $l and $r)"
done
for m in memHeaderRight memFooterRight; do
  read -r l r <<<"$(gaps $m)"
  [ "$r" -le 6 ] && [ "$l" -gt 20 ] || xd_fail "$m: the text is not at the right (gaps $l and $r)"
  xd_pass "$m shows its text at the right (gaps $l and $r)"
done

xd_click btnOK
xd_expect_exit 0
xd_expect_lines result.txt "result 1
paper 1
top 40000
header Kopf|Mitte|Seite
footer Fuß|Mitte|Ende"
xd_pass "OK gave the style Letter, a top margin of 40 mm and the header and footer texts"
