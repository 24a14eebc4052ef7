#!/usr/bin/env bash
# Real-display test of the Fill Effects dialog: it opens on a yellow fill, a
# click on "Pattern" and on the list's last pattern (Diagonal Cross) turns the
# preview into a yellow hatch on white, and OK hands the hatch back to the
# background. The screenshots stay in the artifact folder for a person to look at.
# Usage: filleffects.sh PROGRAM ARTIFACT-FOLDER
set -euo pipefail
. "$(dirname "$0")/xdisplay.sh"

xd_start "$2"
xd_run "$1"

read -r px py pw ph <<<"$(xd_geometry control Preview)"
xd_screenshot before
xd_expect_colour_in $((px + 10)) $((py + 10)) $((pw - 20)) $((ph - 20)) FFFF00 "the preview shows the yellow fill"
xd_click Pattern 8 10
read -r ih <<<"$(xd_geometry item Patterns)"
xd_click Patterns 20 $((ih * 5 + ih / 2))
xd_screenshot hatch
xd_expect_colour_in $((px + 10)) $((py + 10)) $((pw - 20)) $((ph - 20)) FFFF00 "the hatch lines are yellow"
xd_expect_colour_in $((px + 10)) $((py + 10)) $((pw - 20)) $((ph - 20)) FFFFFF "the hatch lies on white"
xd_click OK
xd_wait_file received.txt
xd_expect_lines received.txt "OK=1
Mode=1
Style=7
Color=00FFFF"
xd_expect_exit
