# Steps for tests on a real X server: a private Xvfb display, a program of the
# project on it, input through xdotool, screenshots through ImageMagick and
# checks of what the program wrote and of screenshot pixels. A test script
# sources this file, calls xd_start with its artifact folder, then the steps.
# Every failure names the step and ends the script with status 1; the display
# and the program started here are stopped on any exit.

export LC_ALL=C.UTF-8
XD_CHECKS=0
XD_PROGRAM_PID=
XD_SERVER_PID=
XD_WM_PID=

xd_fail() {
  echo "xdisplay: FAIL: $*" >&2
  exit 1
}

xd_note() { echo "xdisplay: $*"; }

xd_pass() {
  XD_CHECKS=$((XD_CHECKS + 1))
  echo "xdisplay: ok: $*"
}

# XD_ON_EXIT: a command of the test run first on any exit (it must not fail).
xd_cleanup() {
  local status=$?
  if [ -n "${XD_ON_EXIT:-}" ]; then eval "$XD_ON_EXIT" || true; fi
  if [ -n "$XD_PROGRAM_PID" ] && kill -0 "$XD_PROGRAM_PID" 2>/dev/null; then kill "$XD_PROGRAM_PID" 2>/dev/null; fi
  if [ -n "$XD_WM_PID" ] && kill -0 "$XD_WM_PID" 2>/dev/null; then kill "$XD_WM_PID" 2>/dev/null; fi
  if [ -n "$XD_SERVER_PID" ] && kill -0 "$XD_SERVER_PID" 2>/dev/null; then
    kill "$XD_SERVER_PID" 2>/dev/null
    wait "$XD_SERVER_PID" 2>/dev/null
  fi
  if [ "$status" -eq 0 ]; then echo "$XD_CHECKS passed, 0 failed"; else echo "$XD_CHECKS passed, 1 failed"; fi
  exit "$status"
}

# xd_start FOLDER [LAYOUT]: starts Xvfb on a display number it picks itself,
# with the keyboard layout (German unless told), and clears the artifact folder.
xd_start() {
  XD_OUT=$1
  local layout=${2:-de}
  for tool in Xvfb xdotool setxkbmap import convert; do
    command -v "$tool" >/dev/null 2>&1 || xd_fail "$tool is not installed (scripts/setup installs it)"
  done
  rm -rf "$XD_OUT"
  mkdir -p "$XD_OUT"
  trap xd_cleanup EXIT
  local fifo="$XD_OUT/.display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" 2>"$XD_OUT/xvfb.log" &
  XD_SERVER_PID=$!
  local n=0
  while [ ! -s "$fifo" ]; do
    kill -0 "$XD_SERVER_PID" 2>/dev/null || xd_fail "Xvfb did not start: $(tail -3 "$XD_OUT/xvfb.log")"
    n=$((n + 1))
    [ $n -gt 100 ] && xd_fail "Xvfb named no display within 10 s"
    sleep 0.1
  done
  export DISPLAY=":$(head -1 "$fifo")"
  rm -f "$fifo"
  setxkbmap -layout "$layout" || xd_fail "keyboard layout $layout could not be set"
  unset QT_QPA_PLATFORM
  export QT_QPA_PLATFORM=xcb
  xd_note "display $DISPLAY, layout $layout, artifacts in $XD_OUT"
}

# xd_window_manager: starts a window manager on the display (openbox with its
# own defaults: frames with a grip at each bottom corner) and waits until it
# has taken over. It is stopped on any exit, before the display.
xd_window_manager() {
  for tool in openbox xprop; do
    command -v "$tool" >/dev/null 2>&1 || xd_fail "$tool is not installed (scripts/setup installs it)"
  done
  openbox --sm-disable >"$XD_OUT/wm.log" 2>&1 &
  XD_WM_PID=$!
  local n=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    kill -0 "$XD_WM_PID" 2>/dev/null || xd_fail "the window manager did not start: $(tail -3 "$XD_OUT/wm.log")"
    n=$((n + 1))
    [ $n -gt 100 ] && xd_fail "the window manager did not take over within 10 s"
    sleep 0.1
  done
  xd_note "window manager openbox"
}

# xd_client_geometry WINDOW: "x y w h" of the window's client area on the screen.
xd_client_geometry() {
  xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left [XY]: *//p; s/^ *Width: *//p; s/^ *Height: *//p' | tr '\n' ' '
}

# xd_frame_corner WINDOW: a point of the grip at the bottom-right corner of the
# frame the window manager put around the window (2 pixels inside the frame).
xd_frame_corner() {
  local left right top bottom x y w h
  IFS=', ' read -r left right top bottom <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //')"
  read -r x y w h <<<"$(xd_client_geometry "$1")"
  echo "$((x + w + right - 2)) $((y + h + bottom - 2))"
}

# xd_drag_inwards WINDOW X Y SHOT: presses the left button at the point (a
# corner of the window's frame, say), drags it 400 x 280 up and left in eight
# steps, takes the screenshots SHOT_held before and SHOT_released after the
# release, and prints the least client size seen while the button was held and
# the client size just before the release: "LEAST-W LEAST-H W H".
xd_drag_inwards() {
  local step cw ch least_w=100000 least_h=100000 x y w h
  xdotool mousemove --sync "$2" "$3" mousedown 1
  sleep 0.2
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --sync $(($2 - step * 50)) $(($3 - step * 35))
    sleep 0.15
    read -r x y cw ch <<<"$(xd_client_geometry "$1")"
    [ "$cw" -lt "$least_w" ] && least_w=$cw
    [ "$ch" -lt "$least_h" ] && least_h=$ch
  done
  xd_screenshot "$4_held"
  read -r x y w h <<<"$(xd_client_geometry "$1")"
  xdotool mouseup 1
  sleep 0.5
  xd_screenshot "$4_released"
  echo "$least_w $least_h $w $h"
}

# xd_run PROGRAM ARGS...: starts the program on the display and waits until it
# has written geometry.txt into the artifact folder (it is passed the folder
# first) and the window its "title" line names is visible.
xd_run() {
  local program=$1
  shift
  "$program" "$XD_OUT" "$@" >"$XD_OUT/program.log" 2>&1 &
  XD_PROGRAM_PID=$!
  local n=0
  while [ ! -s "$XD_OUT/geometry.txt" ]; do
    kill -0 "$XD_PROGRAM_PID" 2>/dev/null || xd_fail "$(basename "$program") ended before showing its form: $(tail -5 "$XD_OUT/program.log")"
    n=$((n + 1))
    [ $n -gt 200 ] && xd_fail "$(basename "$program") showed no form within 20 s"
    sleep 0.1
  done
  # The form's window is on the screen before any input goes to it.
  local title
  title=$(sed -n 's/^title //p' "$XD_OUT/geometry.txt")
  if [ -n "$title" ]; then
    timeout 20 xdotool search --sync --onlyvisible --name "^$title\$" >/dev/null ||
      xd_fail "no window '$title' became visible within 20 s"
  fi
  sleep 0.3
}

# xd_geometry KIND NAME...: the numbers of a line of geometry.txt ("control Edit" gives x y w h on the screen).
xd_geometry() {
  local line
  line=$(grep -m1 "^$* " "$XD_OUT/geometry.txt") || xd_fail "geometry.txt names no '$*'"
  echo "${line#"$* "}"
}

xd_colour() { xd_geometry colour "$1"; }

# xd_centre KIND NAME...: "x y" of the centre of the rectangle the line names.
xd_centre() {
  local x y w h
  read -r x y w h <<<"$(xd_geometry "$@")"
  echo "$((x + w / 2)) $((y + h / 2))"
}

# xd_click NAME [DX DY]: a left click into the control (its centre, or DX, DY inside it).
xd_click() {
  local x y w h
  read -r x y w h <<<"$(xd_geometry control "$1")"
  local dx=${2:-$((w / 2))} dy=${3:-$((h / 2))}
  xdotool mousemove --sync $((x + dx)) $((y + dy)) click 1 || xd_fail "click on $1"
  sleep 0.3
}

# xd_type TEXT: types the text as key presses of the keyboard layout. Umlauts
# and ß go as their keys of the layout by name (xdotool's typing would remap a
# spare key for them, which a busy program may read too late, and it types a
# capital umlaut without Shift); the rest as xdotool types it.
xd_type() {
  local text=$1 run="" ch key i
  for ((i = 0; i < ${#text}; i++)); do
    ch=${text:i:1}
    case $ch in
      ä) key=adiaeresis ;; ö) key=odiaeresis ;; ü) key=udiaeresis ;; ß) key=ssharp ;;
      Ä) key=shift+adiaeresis ;; Ö) key=shift+odiaeresis ;; Ü) key=shift+udiaeresis ;;
      *) run+=$ch; continue ;;
    esac
    if [ -n "$run" ]; then xdotool type --delay 40 -- "$run" || xd_fail "typing '$run'"; fi
    run=""
    xdotool key --delay 40 "$key" || xd_fail "typing '$ch'"
  done
  if [ -n "$run" ]; then xdotool type --delay 40 -- "$run" || xd_fail "typing '$run'"; fi
  sleep 0.3
}

# xd_key KEY...: presses keys by their X names (Return, BackSpace, shift+F10).
xd_key() {
  xdotool key --delay 40 "$@" || xd_fail "keys $*"
  sleep 0.3
}

# xd_wait_file NAME: waits until the program has (re)written the file.
xd_wait_file() {
  local n=0
  while [ ! -s "$XD_OUT/$1" ]; do
    n=$((n + 1))
    [ $n -gt 50 ] && xd_fail "the program wrote no $1"
    sleep 0.1
  done
}

# xd_expect_lines FILE EXPECTED-TEXT: the file holds exactly these lines.
xd_expect_lines() {
  local file=$XD_OUT/$1
  xd_wait_file "$1"
  if ! diff -u <(printf '%s\n' "$2") "$file" >"$XD_OUT/$1.diff"; then
    cat "$XD_OUT/$1.diff" >&2
    xd_fail "$1 differs from what was typed and clicked"
  fi
  xd_pass "$1 holds what was typed and clicked"
}

# xd_screenshot NAME: the whole screen as NAME.png in the artifact folder.
xd_screenshot() {
  import -window root "$XD_OUT/$1.png" || xd_fail "screenshot $1"
  XD_SHOT=$XD_OUT/$1.png
}

# xd_pixel X Y: the colour (RRGGBB) of a screen pixel of the last screenshot.
xd_pixel() {
  convert "$XD_SHOT" -format "%[hex:p{$1,$2}]" info: | cut -c1-6
}

# xd_expect_pixel X Y COLOUR WHAT
xd_expect_pixel() {
  local got
  got=$(xd_pixel "$1" "$2")
  [ "$got" = "$3" ] || xd_fail "$4: pixel $1,$2 is $got, expected $3"
  xd_pass "$4 ($3)"
}

# xd_colours X Y W H: the colours (RRGGBB) in a rectangle of the last screenshot.
xd_colours() {
  convert "$XD_SHOT" -crop "$3x$4+$1+$2" +repage -format %c histogram:info:- |
    sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'a-f' 'A-F'
}

# xd_expect_colour_in X Y W H COLOUR WHAT / xd_expect_no_colour_in ...
xd_expect_colour_in() {
  xd_colours "$1" "$2" "$3" "$4" | grep -qx "$5" || xd_fail "$6: no pixel of $5 in $3x$4+$1+$2"
  xd_pass "$6 ($5 present)"
}
xd_expect_no_colour_in() {
  if xd_colours "$1" "$2" "$3" "$4" | grep -qx "$5"; then xd_fail "$6: pixels of $5 in $3x$4+$1+$2"; fi
  xd_pass "$6 ($5 absent)"
}

# xd_ink X Y W H: width and height of what differs from the rectangle's corner colour.
xd_ink() {
  convert "$XD_SHOT" -crop "$3x$4+$1+$2" +repage -trim -format '%w %h' info: 2>/dev/null
}

# xd_ink_box X Y W H: where that ink lies in the rectangle, as WxH+X+Y.
xd_ink_box() {
  convert "$XD_SHOT" -crop "$3x$4+$1+$2" +repage -format '%@' info: 2>/dev/null
}

# xd_expect_exit [STATUS]: the program ends by itself with the status (0 unless told).
xd_expect_exit() {
  local want=${1:-0} n=0
  while kill -0 "$XD_PROGRAM_PID" 2>/dev/null; do
    n=$((n + 1))
    [ $n -gt 100 ] && xd_fail "the program did not end within 10 s"
    sleep 0.1
  done
  local status=0
  wait "$XD_PROGRAM_PID" || status=$?
  XD_PROGRAM_PID=
  [ "$status" -eq "$want" ] || xd_fail "the program ended with status $status, expected $want: $(tail -5 "$XD_OUT/program.log")"
  xd_pass "the program ended with status $status"
}

# xd_korvada PROGRAM [DEMO-DB-MAKER]: starts a copy of Korvada made in the
# artifact folder, with config and data folders of its own, so that its
# settings file (beside the program), its aliases and its databases are this
# test's; with a maker, the demo database and its alias are made first (its
# file in $database).
xd_korvada() {
  cp "$1" "$XD_OUT/korvada"
  export XDG_CONFIG_HOME="$XD_OUT/config" XDG_DATA_HOME="$XD_OUT/data"
  if [ -n "${2:-}" ]; then
    database=$("$2" 2>"$XD_OUT/demo.log") || xd_fail "the demo database was not made: $(cat "$XD_OUT/demo.log")"
    [ -f "$database" ] || xd_fail "the demo database maker named no file: $database"
    xd_pass "the demo database and its alias are made"
  fi
  "$XD_OUT/korvada" >"$XD_OUT/program.log" 2>&1 &
  XD_PROGRAM_PID=$!
}

# xd_korvada_demo PROGRAM DEMO-DB-MAKER: starts Korvada on the demo database,
# gives the start-up word and opens the alias DEMO through "&Datei" (whose
# first item is "&Alias öffnen"; DEMO is the only alias).
xd_korvada_demo() {
  xd_korvada "$1" "$2"
  xd_wait_window '^Korvada$' "password dialog"
  sleep 0.5
  xd_type "wolt"
  xd_key Return
  xd_wait_window '^Halvenor Korvada$' "main window"
  xd_pass "the main window shows after the password"
  sleep 0.5
  xd_key alt+d
  xd_key Return
  xd_wait_window '^Alias öffnen$' "alias dialog"
  sleep 0.3
  xd_key Down
  xd_key Return
  xd_wait_gone '^Alias öffnen$' "alias dialog"
  xd_wait_window '^Halvenor Korvada - DEMO \(SQL\)$' "caption of the open alias"
  xd_pass "DEMO is open and named in the caption"
  sleep 0.5
}

# xd_korvada_datei: opens the menu "Datei" of Korvada's main window with a
# click on it: where a page's "&Drucken" can print (a result or a table list
# is shown), Alt+D is that button's accelerator and prints.
xd_korvada_datei() {
  local X Y
  eval "$(xdotool search --onlyvisible --name '^Halvenor Korvada' getwindowgeometry --shell | grep -E '^(X|Y)=' | head -2)"
  xdotool mousemove --sync $((X + 17)) $((Y + 7)) click 1 || xd_fail "click on the menu Datei"
  sleep 0.5
}

# xd_wait_window REGEX WHAT: waits until a visible window's title matches.
xd_wait_window() {
  timeout 20 xdotool search --sync --onlyvisible --name "$1" >/dev/null ||
    xd_fail "no window '$1' ($2) within 20 s: $(tail -5 "$XD_OUT/program.log" 2>/dev/null)"
}

# xd_wait_gone REGEX WHAT [QUIET]: waits until no visible window's title has
# matched for QUIET tenths of a second in a row (1 unless told): a dialog has
# closed, or a window that comes and goes while the program works stays away.
xd_wait_gone() {
  local quiet=${3:-1} n=0 absent=0
  while [ $absent -lt "$quiet" ]; do
    if xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; then absent=0; else absent=$((absent + 1)); fi
    n=$((n + 1))
    [ $n -gt 300 ] && xd_fail "the window '$1' ($2) did not go away within 30 s"
    sleep 0.1
  done
}

# xd_windows: the titles of the visible windows, one a line (for failure messages).
xd_windows() {
  xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null | sed '/^$/d'
}

# window_id TITLE: the one visible window of exactly this title (the search of
# xdotool ignores case, and the password dialog and a message box differ only so).
window_id() {
  local id found=""
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null || true); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] || continue
    [ -z "$found" ] || xd_fail "more than one visible window '$1'"
    found=$id
  done
  echo "$found"
}

# wait_title TITLE WHAT [SECONDS] / wait_no_title TITLE WHAT: a window of
# exactly this title shows (within 20 s unless told) / has gone.
wait_title() {
  local n=0 seconds=${3:-20}
  while [ -z "$(window_id "$1")" ]; do
    n=$((n + 1))
    [ $n -gt $((seconds * 10)) ] && xd_fail "no window '$1' ($2) within $seconds s: $(xd_windows | tr '\n' ',')"
    sleep 0.1
  done
  sleep 0.5
}
wait_no_title() {
  local n=0
  while [ -n "$(window_id "$1")" ]; do
    n=$((n + 1))
    [ $n -gt 200 ] && xd_fail "the window '$1' ($2) did not go within 20 s"
    sleep 0.1
  done
}

# window_geometry TITLE: "x y w h" of the visible window of this title.
window_geometry() {
  local id
  id=$(window_id "$1")
  [ -n "$id" ] || xd_fail "no visible window '$1'"
  eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  echo "$X $Y $WIDTH $HEIGHT"
}

# For the programs that write state.txt every 100 ms ("NAME VALUE..." lines):
# state NAME: its value (empty when no line names it).
state() { sed -n "s/^$1 //p" "$XD_OUT/state.txt"; }

# wait_state NAME VALUE WHAT: waits up to 5 s for that value.
wait_state() {
  local n=0
  until [ "$(state "$1")" = "$2" ]; do
    n=$((n + 1))
    [ $n -gt 50 ] && xd_fail "$3: $1 is '$(state "$1")', expected '$2'"
    sleep 0.1
  done
  xd_pass "$3"
}

# wait_state_named NAME WHAT: waits up to 5 s until a line names it.
wait_state_named() {
  local n=0
  until [ -n "$(state "$1")" ]; do
    n=$((n + 1))
    [ $n -gt 50 ] && xd_fail "$2: $(cat "$XD_OUT/state.txt")"
    sleep 0.1
  done
}

# state_centre NAME: "x y" of the centre of the rectangle (x y w h) it names.
state_centre() {
  local x y w h
  read -r x y w h <<<"$(state "$1")"
  [ -n "$x" ] || xd_fail "state.txt names no $1: $(cat "$XD_OUT/state.txt")"
  echo "$((x + w / 2)) $((y + h / 2))"
}

# click_state NAME [DX DY]: a click into the rectangle it names, DX, DY from
# its corner (its centre unless told).
click_state() {
  local x y w h
  read -r x y w h <<<"$(state "$1")"
  [ -n "$x" ] || xd_fail "state.txt names no $1: $(cat "$XD_OUT/state.txt")"
  xdotool mousemove --sync $((x + ${2:-$((w / 2))})) $((y + ${3:-$((h / 2))})) click 1 || xd_fail "click on $1"
  sleep 0.4
}

# open_preview: the button "Vorschau" of a form of XPreviewFormSupport.h opens
# the preview window "Korvada Vorschau".
open_preview() {
  xd_click Vorschau
  wait_state open 1 "the preview window opened"
  timeout 20 xdotool search --sync --onlyvisible --name "^Korvada Vorschau\$" >/dev/null ||
    xd_fail "no window 'Korvada Vorschau' became visible"
  sleep 0.5
}
