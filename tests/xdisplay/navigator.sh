#!/usr/bin/env bash
# Real-display test of the data navigator: clicks on Next and Last move the
# current record, a disabled button takes no click, a held Prior repeats while
# the mouse stays on it, a press on Next released beside it clicks nothing,
# Edit and Post change the edit state, and the short hint of Next shows
# below the mouse. The screenshots stay in the artifact folder.
# Usage: navigator.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

glyph=$(xd_colour glyph)
hint=$(xd_colour hint)

# nav_click N: a click on button N.
nav_click() {
  read -r cx cy <<<"$(xd_centre button "$1")"
  xdotool mousemove --sync "$cx" "$cy" click 1 || xd_fail "click on navigator button $1"
  sleep 0.3
}
# glyph_inked N: whether button N's glyph shows in black (an enabled glyph).
glyph_inked() {
  local x y w h
  read -r x y w h <<<"$(xd_geometry button "$1")"
  xd_colours "$((x + 3))" "$((y + 3))" "$((w - 6))" "$((h - 6))" | grep -qx "$glyph"
}

xd_screenshot start
glyph_inked 0 && xd_fail "First is enabled on the first record"
glyph_inked 3 || xd_fail "Next is disabled on the first record"
xd_pass "at the first record First is disabled and Next enabled"

nav_click 3
nav_click 5
xd_screenshot at_last
glyph_inked 3 && xd_fail "Next is enabled on the last record"
glyph_inked 0 || xd_fail "First is disabled on the last record"
xd_pass "at the last record Next is disabled and First enabled"
nav_click 3
nav_click 2

# Prior held for a second: the step repeats, then the release adds its click.
read -r px py <<<"$(xd_centre button 2)"
xdotool mousemove --sync "$px" "$py" mousedown 1
sleep 1.2
xd_screenshot prior_held
xdotool mouseup 1
sleep 0.3

# Next pressed, the mouse moved below the navigator and released there.
read -r nx ny <<<"$(xd_centre button 3)"
xdotool mousemove --sync "$nx" "$ny" mousedown 1
sleep 0.1
xdotool mousemove --sync "$nx" "$((ny + 40))"
sleep 0.2
xdotool mouseup 1
sleep 0.3

nav_click 8
xd_screenshot editing
nav_click 9

# The hint of Next: its text before the bar, below the mouse.
xdotool mousemove --sync "$nx" "$ny"
sleep 1.2
xd_screenshot hint
xd_expect_colour_in "$((nx - 10))" "$((ny + 4))" 80 40 "$hint" "the hint window shows below the mouse"

xd_click Done
xd_expect_exit

# What was performed: two moves, nothing for the disabled Next, one step
# back, a held run of steps back (the first after 400 ms, then every 100 ms;
# at least three within the second on a busy machine, the release's click
# among them), nothing for the release beside Next, then Edit and Post.
received=$XD_OUT/received.txt
xd_wait_file received.txt
head -3 "$received" | diff -u <(printf 'record 2\nrecord 20\nrecord 19\n') - || xd_fail "the clicks moved otherwise"
tail -2 "$received" | diff -u <(printf 'edit\npost\n') - || xd_fail "Edit and Post did otherwise"
held=$(sed -n '4,$p' "$received" | head -n -2)
expected=18
while read -r line; do
  [ "$line" = "record $expected" ] || xd_fail "the held Prior gave '$line', expected 'record $expected'"
  expected=$((expected - 1))
done <<<"$held"
steps=$((18 - expected))
[ "$steps" -ge 4 ] || xd_fail "the held Prior stepped $steps times"
[ "$steps" -le 13 ] || xd_fail "the held Prior stepped $steps times in 1.2 s"
xd_pass "a held Prior stepped $steps times, a release beside Next clicked nothing"
