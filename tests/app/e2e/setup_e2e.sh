#!/usr/bin/env bash
# The setup program as a user meets it: one scenario per run, driven with
# xdotool clicks and key presses under Wine, checked on the screen, by the
# exit code and in the Wine prefix, with pictures of every page and box.
#
#   setup_e2e.sh SCENARIO     (the scenarios are the functions below)
#
# Needs the setup programs of make_setups.sh and an X display; see
# e2e_lib.sh for the environment.
set -euo pipefail
# shellcheck source=tests/app/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

title_of() { if [ "$1" = ja ]; then echo "$TITLE_JA"; else echo "$TITLE_EN"; fi; }

# The start-menu shortcut's name the dictionary gives in each language.
shortcut_of() {
  if [ "$1" = ja ]; then echo 'Halvane Enterprise 管理ツール'; else echo 'Halvane Enterprise Administrator'; fi
}

# Read-me, licence with "I don't accept" checked and Next hidden, accept
# and decline, Install with the please-wait window, the result box, the
# window closed, exit code 0 and the installation in place. In both
# languages: the Japanese system gets the Japanese texts, picture and
# documents.
wizard_install() {
  local lang
  for lang in en ja; do
    remove_installation
    local picture=ENG
    [ $lang = ja ] && picture=JPN
    LANGUAGE_PICTURE=$picture
    start_setup $lang setup.exe
    local window
    window=$(wait_wizard "$(title_of $lang)")
    # The subtitle of the picture is in the system's language.
    area_shows_picture "$window" $picture 300 205 260 60 || fail "the picture is not $picture"
    expect_buttons "$window" hidden shown
    shot "wizard-readme-$lang" "$window"
    click "$window" $NEXT_X $NEXT_Y
    expect_buttons "$window" shown hidden
    shot "wizard-licence-$lang" "$window"
    click "$window" $ACCEPT_X $RADIO_Y
    expect_buttons "$window" shown shown
    shot "wizard-licence-accepted-$lang" "$window"
    click "$window" $DONT_ACCEPT_X $RADIO_Y
    expect_buttons "$window" shown hidden
    click "$window" $ACCEPT_X $RADIO_Y
    click "$window" $NEXT_X $NEXT_Y
    sleep 0.7
    shot_screen "wizard-installing-$lang"
    local box
    box=$(wait_box '^Halvane Enterprise$' 60)
    shot "box-installed-$lang" "$box" 12
    dismiss "$box"
    expect_exit 0
    [ -z "$(find_window "^$(title_of $lang)\$")" ] || fail "the window stayed open"
    expect_installed "the wizard ($lang)" "$(shortcut_of $lang)"
  done
}

# Previous shows the read-me page again; entering the licence page again
# starts with "I don't accept"; Cancel on either page (by click or Alt+C)
# ends the program with exit code 7 and changes nothing.
wizard_previous_cancel() {
  remove_installation
  start_setup en setup.exe
  local window
  window=$(accept_licence "$TITLE_EN")
  expect_buttons "$window" shown shown
  click "$window" $PREVIOUS_X $NEXT_Y
  expect_buttons "$window" hidden shown
  click "$window" $NEXT_X $NEXT_Y
  expect_buttons "$window" shown hidden
  key alt+p
  expect_buttons "$window" hidden shown
  click "$window" $NEXT_X $NEXT_Y
  click "$window" $CANCEL_X $NEXT_Y
  expect_exit 7

  start_setup en setup.exe
  window=$(wait_wizard "$TITLE_EN")
  key alt+c
  expect_exit 7
  expect_not_installed "Cancel"
}

# The window follows the pointer while any mouse button drags its picture;
# Alt+F4 closes it while it is idle.
drag_window() {
  start_setup en setup.exe
  local window X Y
  window=$(wait_wizard "$TITLE_EN")
  local button start_x start_y dx dy
  for drag in "1 60 40" "3 -110 -25" "2 30 -30"; do
    read -r button dx dy <<<"$drag"
    origin "$window"
    start_x=$X
    start_y=$Y
    xdotool mousemove $((X + 450)) $((Y + 80)) mousedown "$button"
    xdotool mousemove_relative -- $((dx / 2)) $((dy / 2))
    sleep 0.1
    xdotool mousemove_relative -- $((dx - dx / 2)) $((dy - dy / 2))
    sleep 0.2
    xdotool mouseup "$button"
    sleep 0.3
    origin "$window"
    [ "$X,$Y" = "$((start_x + dx)),$((start_y + dy))" ] ||
      fail "button $button dragged the window to $X,$Y, expected $((start_x + dx)),$((start_y + dy))"
  done
  key alt+F4
  expect_exit 7
}

# A system other than Windows 2000, XP or Server 2003 gets the refusal box
# and exit code 5; the wizard never shows and nothing is written.
refusal() {
  remove_installation
  start_setup en setup_newer.exe
  local box
  box=$(wait_box '^Halvane Enterprise$')
  shot "box-refusal-en" "$box" 12
  [ -z "$(find_window "^$TITLE_EN\$")" ] || fail "the wizard showed on a refused system"
  dismiss "$box"
  expect_exit 5
  expect_not_installed "the refusal"
}

# /uninstall removes the installation and says so in its box; a second
# /uninstall finds nothing to remove.
uninstall() {
  local lang box
  for lang in en ja; do
    remove_installation
    start_setup $lang setup.exe
    box=$(install_with_wizard "$(title_of $lang)")
    dismiss "$box"
    expect_exit 0
    start_setup $lang setup.exe /uninstall
    box=$(wait_box '^Halvane Enterprise')
    shot "box-uninstalled-$lang" "$box" 12
    dismiss "$box"
    expect_exit 0
    expect_not_installed "/uninstall ($lang)"
  done
  start_setup en setup.exe /uninstall
  box=$(wait_box '^Halvane Enterprise')
  dismiss "$box"
  expect_exit 4
  # Letter case counts: this is the wizard.
  start_setup en setup.exe /UNINSTALL
  wait_wizard "$TITLE_EN" >/dev/null
  key alt+F4
  expect_exit 7
}

# Without a dictionary the built-in English texts show, with the window's
# design caption; a Japanese system still gets the Japanese picture.
no_dictionary() {
  start_setup en setup_nodict.exe
  local window
  window=$(wait_wizard "$TITLE_DESIGN")
  shot "wizard-readme-nodict-en" "$window"
  click "$window" $NEXT_X $NEXT_Y
  expect_buttons "$window" shown hidden
  click "$window" $CANCEL_X $NEXT_Y
  expect_exit 7

  LANGUAGE_PICTURE=JPN
  start_setup ja setup_nodict.exe
  window=$(wait_wizard "$TITLE_EN")
  area_shows_picture "$window" JPN 300 205 260 60 || fail "the picture is not Japanese"
  key alt+c
  expect_exit 7
}

# A damaged setup program says so, in the user's language, before it
# changes anything: an earlier installation stays in place. Exit code 2.
damaged() {
  remove_installation
  local lang box
  start_setup en setup.exe
  box=$(install_with_wizard "$TITLE_EN")
  dismiss "$box"
  expect_exit 0
  for lang in en ja; do
    start_setup $lang setup_damaged.exe
    box=$(install_with_wizard "$(title_of $lang)")
    shot "box-damaged-$lang" "$box" 12
    dismiss "$box"
    expect_exit 2
    expect_installed "the damaged setup program ($lang)"
  done
}

# An installation that fails (here a file stands where the maker folder
# must go) ends in the failure box with exit code 1 and leaves nothing.
install_failure() {
  local lang box blocker="$WINEPREFIX/drive_c/Program Files/Kelsarin"
  for lang in en ja; do
    remove_installation
    touch "$blocker"
    start_setup $lang setup.exe
    box=$(install_with_wizard "$(title_of $lang)")
    shot "box-install-failed-$lang" "$box" 12
    dismiss "$box"
    expect_exit 1
    rm -f "$blocker"
    expect_not_installed "a failed installation ($lang)"
  done
}

# Clicks and close requests while the installation runs are ignored: a
# double click on Install installs once, Cancel, Next and Alt+F4 neither
# close the window nor start anything; one result box, exit code 0.
busy_window() {
  remove_installation
  start_setup en setup.exe
  local window
  window=$(accept_licence "$TITLE_EN")
  origin "$window"
  xdotool mousemove $((X + NEXT_X)) $((Y + NEXT_Y)) click --repeat 2 --delay 60 1
  xdotool mousemove $((X + CANCEL_X)) $((Y + NEXT_Y)) click 1
  xdotool key alt+F4
  xdotool mousemove $((X + NEXT_X)) $((Y + NEXT_Y)) click 1
  local box
  box=$(wait_box '^Halvane Enterprise$' 60)
  dismiss "$box"
  local deadline=$((SECONDS + 10))
  until ended; do
    [ -z "$(find_window '^Halvane Enterprise$')" ] || fail "a second result box came up"
    [ $SECONDS -lt $deadline ] || fail "the setup program did not end"
    sleep 0.1
  done
  expect_exit 0
  expect_installed "clicks during the installation"
}

# A second setup program says that one already runs and ends with exit
# code 6; the first goes on.
already_running() {
  local lang window box
  for lang in en ja; do
    start_setup $lang setup.exe
    window=$(wait_wizard "$(title_of $lang)")
    SLOT=second start_setup $lang setup.exe
    box=$(wait_box '^Halvane Enterprise$')
    shot "box-already-running-$lang" "$box" 12
    dismiss "$box"
    SLOT=second expect_exit 6
    [ -n "$(find_window "^$(title_of $lang)\$")" ] || fail "the first setup program went away"
    click "$window" $CANCEL_X $NEXT_Y
    expect_exit 7
  done
}

# A launcher that starts the program with its path unquoted, blanks and
# all, gets the run mode its arguments ask for: no piece of the path is
# read as an argument.
unquoted_path() {
  remove_installation
  local program="Z:${work//\//\\}\\Setup Folder\\setup.exe" box
  start_setup en launch.exe "$program" "$program /uninstall"
  box=$(wait_box '^Halvane Enterprise')
  [ -z "$(find_window "^$TITLE_EN\$")" ] || fail "the wizard showed instead of the uninstall run"
  dismiss "$box"
  expect_exit 4
}

[ $# -eq 1 ] && declare -F "$1" >/dev/null || { echo "usage: $0 SCENARIO" >&2; exit 2; }
[ -z "$(find_window '^Halvane')" ] || fail "a setup program's window is already open"
"$1"
echo "$1: passed"
