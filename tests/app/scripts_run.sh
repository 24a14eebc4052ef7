#!/usr/bin/env bash
# The README's run command without a display: it says that a display is
# needed and how to get one, and stops before it installs or builds anything
# (stand-ins for the package tools and cmake on the PATH note every call).
# Usage: scripts_run.sh REPOSITORY
set -uo pipefail
repo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# The package check answers "installed", so that the set-up asks for nothing.
for tool in dpkg-query apt-get sudo cmake ninja; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$work" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done
echo 'echo "install ok installed"' >>"$work/bin/dpkg-query"
failed=0
check() {
  if eval "$1"; then echo "ok: $2"; else echo "FAIL: $2" >&2; failed=1; fi
}

status=0
env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" KORVADA_BUILD_DIR="$work/build" \
  bash "$repo/scripts/run" >"$work/out" 2>"$work/err" || status=$?
check '[ "$status" -eq 1 ]' "ends with status 1 (got $status)"
check 'grep -q "there is no display" "$work/err"' "says that there is no display"
check 'grep -q "xvfb-run -a scripts/run" "$work/err"' "names the virtual X server"
check 'grep -q "scripts/run --build" "$work/err"' "names the build for a later start"
check '[ ! -e "$work/calls" ]' "installs and builds nothing: $(cat "$work/calls" 2>/dev/null | tr '\n' ';')"
check '[ ! -e "$work/build" ]' "makes no build folder"

# Asked to build only, it goes on without a display (to the stand-ins here).
status=0
env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" KORVADA_BUILD_DIR="$work/build" \
  bash "$repo/scripts/run" --build >"$work/out" 2>"$work/err" || status=$?
check 'grep -q "^cmake --build $work/build .*--target korvada_demo_db korvada" "$work/calls"' \
  "--build builds without a display"
check '! grep -q "there is no display" "$work/err"' "--build does not ask for a display"
check '! grep -q "^apt-get\|^sudo" "$work/calls"' "the set-up found everything installed"

# So does setting the start-up password.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" KORVADA_BUILD_DIR="$work/build" \
  bash "$repo/scripts/run" --password </dev/null >"$work/out" 2>"$work/err" || status=$?
check 'grep -q "^cmake --build $work/build .*--target korvada_password" "$work/calls"' \
  "--password builds its command without a display"

if [ $failed -eq 0 ]; then echo "1 passed, 0 failed"; exit 0; fi
echo "0 passed, 1 failed"
exit 1
