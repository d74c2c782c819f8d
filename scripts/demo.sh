#!/usr/bin/env bash
# The product on this machine: installs what the Windows build needs, builds
# build/win32/setup.exe with the demo payload (demo/README.md), makes a
# fresh Wine prefix that reports Windows XP (build/demo-wine) and runs the
# setup program in it as a user would:
#
#   - with a display (DISPLAY set), the wizard on it: click through it;
#   - without one, the unattended update run on a private Xvfb display,
#     which installs without a window.
#
# Then it shows what was installed (files, registry values, start-menu
# shortcut), removes it with `setup.exe /uninstall` (its result box is
# closed by xdotool on the private display; on yours, click OK) and shows
# that it is gone. Ends non-zero when a step fails. Reads no standard input.
#
#   scripts/demo.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
export WINEPREFIX="$root/build/demo-wine"
media="$root/build/demo"  # the folder setup.exe is started from
readonly PRODUCT_KEY='HKLM\Software\Kelsarin\Halvane Enterprise'
readonly MAKER_KEY='HKLM\Software\Kelsarin'
readonly UNINSTALL_KEY='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Halvane Enterprise'
readonly INSTALL_DIR="$WINEPREFIX/drive_c/Program Files/Kelsarin/Halvane Enterprise"

say() { echo "demo: $*" >&2; }
fail() { say "FAILED: $*"; exit 1; }
wine_run() { "$root/scripts/wine-run.sh" "$@" </dev/null; }
windows_path() { echo "Z:${1//\//\\}"; }

# The start-menu shortcuts of the product, one a line.
shortcuts() {
  find "$WINEPREFIX/drive_c/users" -path '*/Programs/Kelsarin/Halvane Enterprise/*.lnk' \
    2>/dev/null | sed "s|^$WINEPREFIX/||" || true
}

show_installation() {
  say "files in C:\\Program Files\\Kelsarin\\Halvane Enterprise (bytes, name):"
  (cd "$INSTALL_DIR" && find . -mindepth 1 \( -type d -printf '      folder  %P\n' \) -o \
    -printf '  %10s  %P\n' | sort -k2)
  wine_run reg query "$PRODUCT_KEY" >/dev/null 2>&1 || fail "no registry key $PRODUCT_KEY"
  local key
  for key in "$MAKER_KEY" "$UNINSTALL_KEY"; do
    say "registry: wine reg query '$key' /s"
    wine_run reg query "$key" /s | tr -d '\r' | grep -v '^$' | sed 's/^/  /' ||
      fail "no registry key $key"
  done
  say "start-menu shortcut:"
  [ -n "$(shortcuts)" ] || fail "no start-menu shortcut"
  shortcuts | sed 's/^/  /'
}

expect_gone() {
  [ ! -e "$INSTALL_DIR" ] || fail "the install folder is still there: $(ls "$INSTALL_DIR")"
  [ ! -e "$(dirname "$INSTALL_DIR")" ] || fail "the maker folder is still there"
  local key
  for key in "$PRODUCT_KEY" "$MAKER_KEY" "$UNINSTALL_KEY"; do
    ! wine_run reg query "$key" >/dev/null 2>&1 || fail "the registry key $key is still there"
  done
  [ -z "$(shortcuts)" ] || fail "a start-menu shortcut is still there"
  say "gone: no install folder, no maker folder, no product, maker or uninstall key, no shortcut"
}

# run_setup [ARGUMENT]...: runs the setup program from the media folder and
# prints its exit code; a run that ends with a box gets it closed when the
# display is the private one.
run_setup() {
  local code_file="$media/exit-code" deadline
  rm -f "$code_file"
  (
    set +e
    cd "$media"
    wine_run "$(windows_path "$media/setup.exe")" "$@" >/dev/null 2>&1
    echo $? >"$code_file.new"
    mv "$code_file.new" "$code_file"
  ) &
  deadline=$((SECONDS + 600))
  until [ -f "$code_file" ]; do
    [ $SECONDS -lt $deadline ] || fail "setup.exe $* did not end within 10 minutes"
    [ -z "${DEMO_PRIVATE_DISPLAY:-}" ] || close_box
    sleep 0.2
  done
  wait
  cat "$code_file"
}

# close_box: presses Return on the setup program's message box, if one is
# up (its OK button has the focus). Without a window manager the keyboard
# goes to the window under the pointer, so the pointer rests on the box.
close_box() {
  # shellcheck disable=SC2034  # SCREEN and WINDOW: set by xdotool too
  local box X Y WIDTH HEIGHT SCREEN WINDOW
  box="$(xdotool search --onlyvisible --name '^Halvane Enterprise' 2>/dev/null | head -1)" || true
  [ -n "$box" ] || return 0
  sleep 0.5  # painted and ready for keys
  eval "$(xdotool getwindowgeometry --shell "$box")"
  say "closing the box '$(xdotool getwindowname "$box")' with OK"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) sleep 0.2 key Return
  sleep 0.5
}

install_unattended() {
  local log="$WINEPREFIX/drive_c/demo-update.log" code
  say "installing with the update run: setup.exe \"/update=Demo site\" C:\\demo-update.log"
  code="$(run_setup "/update=Demo site" 'C:\demo-update.log')"
  [ "$code" = 0 ] || fail "the update run ended with exit code $code (README.md, exit codes)"
  say "the update run's log:"
  tr -d '\r' <"$log" | sed 's/^/  /'
  # The run started the administrator program (here its stand-in), which
  # records its command line beside itself, as a file of the user's.
  local record="$INSTALL_DIR/hvadmin5.cmdline.txt" deadline=$((SECONDS + 30))
  until [ -s "$record" ]; do
    [ $SECONDS -lt $deadline ] || fail "the administrator program's stand-in did not start"
    sleep 0.2
  done
  say "the administrator program was started as: $(cat "$record")"
  # The uninstaller keeps files it did not install (and their folder), so
  # the user deletes this one before removing the product (demo/README.md).
  rm -f "$record" "$log"
}

install_with_wizard() {
  say "installing with the wizard on $DISPLAY: read the pages, accept the licence, Install, OK"
  local code
  code="$(run_setup)"
  [ "$code" != 7 ] || fail "the wizard was left before installing (exit code 7)"
  [ "$code" = 0 ] || fail "the wizard ended with exit code $code (README.md, exit codes)"
}

# The part that needs a display: the prefix, install, show, uninstall.
on_display() {
  trap 'wine_run --server -k >/dev/null 2>&1 || true' EXIT
  scripts/wine-prefix.sh "$WINEPREFIX"
  rm -rf "$media"
  mkdir -p "$media"
  cp build/win32/setup.exe "$media/"
  [ "$(id -u)" -ne 0 ] || chown -R nobody:nogroup "$media"
  if [ -n "${DEMO_PRIVATE_DISPLAY:-}" ]; then install_unattended; else install_with_wizard; fi
  say "installed:"
  show_installation
  say "removing it: setup.exe /uninstall, which says so in a box (OK closes it)"
  local code
  code="$(run_setup /uninstall)"
  [ "$code" = 0 ] || fail "setup.exe /uninstall ended with exit code $code (README.md, exit codes)"
  expect_gone
}

# Wine runs as nobody when this runs as root (scripts/wine-run.sh), with the
# prefix as its home: it gets its own copy of the display's access cookie.
share_display() {
  [ "$(id -u)" -eq 0 ] || return 0
  local cookies="$WINEPREFIX.xauthority"
  rm -f "$cookies"
  touch "$cookies"
  xauth extract - "$DISPLAY" 2>/dev/null | xauth -f "$cookies" merge - 2>/dev/null || true
  chown nobody:nogroup "$cookies"
  export XAUTHORITY="$cookies"
}

if [ "${1:-}" = on-display ]; then
  on_display
  exit 0
fi
[ $# -eq 0 ] || { echo "usage: scripts/demo.sh" >&2; exit 2; }
start=$SECONDS
bash scripts/windows.sh shipped
say "built build/win32/setup.exe ($(stat -c %s build/win32/setup.exe) bytes) in $((SECONDS - start)) s"
if [ -n "${DISPLAY:-}" ]; then
  share_display
  bash scripts/demo.sh on-display
else
  DEMO_PRIVATE_DISPLAY=1 xvfb-run -a -s "-ac -screen 0 1024x768x24" bash scripts/demo.sh on-display
fi
say "done in $((SECONDS - start)) s"
