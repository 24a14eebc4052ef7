#!/usr/bin/env bash
# Real-display test of the start-up password: the project's password command
# writes a new word's hash into the settings file beside the program; at the
# next start the built-in word is refused and the new one opens the main
# window. Then the stored hash is damaged by hand: every word, the right one
# too, is refused with the message that says so, and after the third the
# program ends without a main window.
# Usage: program_password.sh PROGRAM PASSWORD-COMMAND ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$3"
cp "$2" "$XD_OUT/korvada_password"
# Without a terminal the command reads the word from standard input; by
# default it sets the password of the program beside it.
printf 'Neu 7!\n' | "$XD_OUT/korvada_password" >"$XD_OUT/password.log" 2>&1 ||
  xd_fail "the password command failed: $(cat "$XD_OUT/password.log")"
grep -q '^PasswordHash=\$argon2id\$' "$XD_OUT/korvada.ini" || xd_fail "no Argon2id hash in the settings file"
grep -q 'Neu 7' "$XD_OUT/korvada.ini" && xd_fail "the word itself is in the settings file"
xd_pass "the password command wrote the hash beside the program"

# enter WORD: clears the password dialog's edit and types the word.
enter() {
  wait_title Korvada "password dialog"
  xd_key ctrl+a BackSpace
  xd_type "$1"
  xd_key Return
  wait_no_title Korvada "password dialog"
}
# refused SHOT WHAT: the message box of a refused word shows (the program's
# name is its title) and goes into the screenshot SHOT; its size is echoed,
# then Return closes it.
refused() {
  wait_title korvada "message: $2"
  local geometry
  geometry=$(window_geometry korvada)
  xd_screenshot "$1"
  xd_key Return
  wait_no_title korvada "message: $2"
  echo "$geometry"
}

xd_korvada "$1"
enter wolt
read -r _ _ plain_w plain_h <<<"$(refused builtin_refused "built-in word refused")"
xd_pass "the built-in word is refused once another is set"
enter "Neu 7!"
wait_title "Halvenor Korvada" "main window"
xd_pass "the new word opens the main window"
xd_key alt+d
xd_key e
xd_expect_exit 0

# A hash cut short in the file, as a careless hand edit leaves it.
sed -i 's/^\(PasswordHash=.\{40\}\).*/\1\r/' "$XD_OUT/korvada.ini"
xd_korvada "$1"
try=0
for word in "Neu 7!" wolt "Neu 7!"; do
  try=$((try + 1))
  enter "$word"
  read -r _ _ w h <<<"$(refused "damaged_$try" "damaged hash, $word")"
  # The damage message names the file and the key, so its box is larger than
  # the plain one's.
  [ $((w * h)) -gt $((plain_w * plain_h)) ] ||
    xd_fail "the message for '$word' (${w}x$h) is no larger than the plain refusal (${plain_w}x$plain_h)"
done
xd_pass "a damaged hash refuses every word, the right one too, with its own message"
xd_expect_exit 0
[ -z "$(window_id "Halvenor Korvada")" ] || xd_fail "a main window showed"
xd_pass "the program ended after the third word without a main window"
