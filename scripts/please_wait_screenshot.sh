#!/usr/bin/env bash
# Takes a picture of the please-wait dialog as Wine shows it: runs the app
# test that keeps the dialog up for a few seconds on a fresh Xvfb display,
# waits for the dialog's window and saves the screen around it.
#
#   scripts/please_wait_screenshot.sh OUTPUT.png
#
# Needs the Windows test build and Wine prefix that `scripts/windows.sh test`
# leaves in build/win32-test and build/wine.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 OUTPUT.png" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
output="$(realpath -m "$1")"
test_program="$root/build/win32-test/tests/app/app_test.exe"
[ -f "$test_program" ] || { echo "$0: build the Windows tests first" >&2; exit 1; }
# The test gives the dialog this title, so its window can be found.
title="Halvane Enterprise Setup"

display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
# Wine's processes end with the display they were started on.
trap '"$root/scripts/wine-run.sh" --server -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 50); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$display_file")"

"$root/scripts/wine-run.sh" "$test_program" \
  --gtest_filter=PleaseWaitWindowTest.FinishAfterALongWaitEndsWithinHalfASecond >/dev/null &
program=$!
geometry=""
for _ in $(seq 100); do
  geometry="$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title\"" |
    grep -oE '[0-9]+x[0-9]+\+[0-9]+\+[0-9]+' | head -1 || true)"
  [ -n "$geometry" ] && break
  sleep 0.2
done
[ -n "$geometry" ] || { echo "$0: the dialog did not appear" >&2; exit 1; }
sleep 1  # two timer ticks: the bar has moved
read -r width height left top <<<"$(tr 'x+' '  ' <<<"$geometry")"
import -window root -crop "$((width + 40))x$((height + 40))+$((left - 20))+$((top - 20))" \
  +repage "$output"
wait "$program"
echo "$output: the dialog at ${width}x${height}+${left}+${top}"
