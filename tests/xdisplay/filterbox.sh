#!/usr/bin/env bash
# Real-display test of the filter box below a table view's records: the
# filter's text stands in the strip, underlined only while the mouse is on
# it (the history has entries, so the text is a link to it); the drop-down
# button opens the history under the text and a chosen entry becomes the
# filter; the activate
# button switches the filter off and on again, keeping its condition; the
# close button clears the filter and the strip goes with it. The program
# reports the filter's state; screenshots of each step are kept.
# Usage: filterbox.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

place() { xd_geometry place "$1"; }
# underline_rows: the rows of the text's place (and the two below it) in the
# last screenshot in which nine tenths of the pixels are not the background.
underline_rows() {
  local x y w h
  read -r x y w h <<<"$(place text)"
  convert "$XD_SHOT" -crop "${w}x$((h + 2))+${x}+${y}" +repage \
    -fill black -opaque "#$(xd_colour background)" -fill white +opaque black \
    -filter box -resize "1x$((h + 2))!" -colorspace gray -depth 8 txt:- |
    awk -F'[(),]' 'NR > 1 && $3 + 0 >= 0.9 * 255 { n++ } END { print n + 0 }'
}

read -r bx by bw bh <<<"$(place box)"
read -r tx ty tw th <<<"$(place text)"
xdotool mousemove --sync 2 2
sleep 0.3
xd_screenshot start
wait_state shown 1 "the filter box shows the filter"
condition=$(state filter)
xd_expect_colour_in "$tx" "$ty" "$tw" "$th" "$(xd_colour text)" "the filter's text stands in the strip"
[ "$(underline_rows)" = 0 ] || xd_fail "the text is underlined with the mouse away ($(underline_rows) rows)"
xd_pass "the text is not underlined with the mouse away"

read -r cx cy <<<"$(xd_centre place text)"
xdotool mousemove --sync "$cx" "$cy"
sleep 0.4
xd_screenshot hot
wait_state text hot "the mouse on the text makes it hot"
[ "$(underline_rows)" -ge 1 ] || xd_fail "the hot text is not underlined"
xd_pass "the hot text is underlined"

xdotool mousemove --sync "$((bx + bw - 3))" "$((by + 2))"
sleep 0.4
xd_screenshot away
wait_state text normal "the mouse off the text lets it go"
[ "$(underline_rows)" = 0 ] || xd_fail "the text stays underlined off the mouse"
xd_pass "and the underline goes"

# The drop-down button drops the history down under the filter's text; the
# earlier filters P3 and P4 are offered (the current one is not), and
# choosing P4 makes it the filter.
read -r cx cy <<<"$(xd_centre place dropdown)"
xdotool mousemove --sync "$cx" "$cy" click 1
sleep 0.4
wait_state history 1 "the drop-down button opens the filter history"
xd_screenshot history_open
read -r ex ey ew eh <<<"$(state 'entry 0')"
padding=$(state padding)
[ $((ex + padding)) = "$tx" ] || xd_fail "the entries' texts start at $((ex + padding)), not under the filter's text at $tx"
xd_pass "the entries' texts start under the filter's text"
[ "$ey" -ge $((by + bh - 12)) ] || xd_fail "the history ($ey) stands not below the strip's buttons"
xd_expect_colour_in "$((ex + padding))" "$ey" 40 "$eh" 000000 "the first entry's text shows in the popup"
[ "$(state 'entrytext 0')" = "(Name = P3)" ] || [ "$(state 'entrytext 1')" = "(Name = P3)" ] ||
  xd_fail "P3 is not offered: $(state 'entrytext 0') / $(state 'entrytext 1')"
for i in 0 1; do
  if [ "$(state "entrytext $i")" = "(Name = P4)" ]; then chosen=$i; fi
done
[ -n "${chosen:-}" ] || xd_fail "P4 is not offered"
read -r ex ey ew eh <<<"$(state "entry $chosen")"
xdotool mousemove --sync $((ex + 20)) $((ey + eh / 2)) click 1
sleep 0.5
wait_state history 0 "choosing an entry closes the history"
wait_state filter "(Name = 'P4')" "and makes its filter the current one"
wait_state records 1 "the one record of P4 shows"
xdotool mousemove --sync "$((bx + bw - 3))" "$((by + 2))"
sleep 0.4
wait_state text normal "the text is not left pressed"
xd_screenshot history_chosen
xd_expect_colour_in "$tx" "$ty" "$tw" "$th" "$(xd_colour text)" "the strip shows the chosen filter"
condition=$(state filter)

read -r cx cy <<<"$(xd_centre place activate)"
xdotool mousemove --sync "$cx" "$cy" click 1
sleep 0.4
xd_screenshot switched_off
wait_state active 0 "the activate button switches the filter off"
wait_state records 5 "every record shows"
wait_state filter "$condition" "the condition stays"
xdotool click 1
sleep 0.4
xd_screenshot switched_on
wait_state active 1 "a second click switches it on again"
wait_state records 1 "and the one record shows again"

read -r cx cy <<<"$(xd_centre place closebutton)"
xdotool mousemove --sync "$cx" "$cy" click 1
sleep 0.4
xd_screenshot closed
wait_state filter - "the close button clears the filter"
wait_state shown 0 "and the empty filter's strip goes"
wait_state records 5 "every record shows"

xd_click Close
xd_expect_exit 0
