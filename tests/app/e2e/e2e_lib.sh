# Helpers of the setup program's end-to-end tests (sourced): start the
# program under Wine, find its windows on the X display, click and type as a
# user does, look at the screen, take pictures, and read what the program
# left in the Wine prefix. Every wait is bounded; a failed expectation ends
# the test with a message.
#
# From the environment: TR_ROOT (the repository), TR_E2E_WORK (the setup
# programs make_setups.sh made), TR_SETUP_PICTURES (the wizard pictures the
# build made), DISPLAY, and optionally TR_SCREENSHOTS (where pictures go;
# default WORK/screens).
set -euo pipefail

work=${TR_E2E_WORK:?}
pictures=${TR_SETUP_PICTURES:?}
screens=${TR_SCREENSHOTS:-$work/screens}
export WINEPREFIX=${WINEPREFIX:-$TR_ROOT/build/wine}
mkdir -p "$screens"
scratch=$(mktemp -d)

# Ends what this test started and still runs (a failed test leaves its
# program waiting) and removes what it installed, so the next test (the
# install engine's too) finds the display and the prefix free.
# Wine starts Windows programs detached, so they are found by the program
# file they run, from the work folder, not through the shells that started
# them.
clean_up() {
  local windows_work="Z:${work//\//\\}\\" pid args
  while read -r pid args; do
    [[ "$args" == "$windows_work"* ]] && kill -9 "$pid" 2>/dev/null || true
  done < <(ps -eo pid=,args=)
  remove_installation
  rm -rf "$scratch"
}
trap clean_up EXIT

readonly TITLE_EN='Halvane Enterprise Administrator Setup'
readonly TITLE_JA='Halvane Enterprise Administrator セットアップ'
readonly TITLE_DESIGN='Halvane Professional Setup'
readonly INSTALL_DIR="$WINEPREFIX/drive_c/Program Files/Kelsarin/Halvane Enterprise"
readonly PRODUCT_KEY='HKLM\Software\Kelsarin\Halvane Enterprise'

# Points on the main window (its one-pixel frame included).
readonly NEXT_X=428 NEXT_Y=321 PREVIOUS_X=340 CANCEL_X=516
readonly ACCEPT_X=47 DONT_ACCEPT_X=159 RADIO_Y=317
# Button areas: left top width height.
readonly NEXT_AREA="391 310 75 23"
readonly PREVIOUS_AREA="303 310 75 23"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

wine_run() { "$TR_ROOT/scripts/wine-run.sh" "$@" </dev/null; }

# start_setup LOCALE PROGRAM [ARGUMENT]...: starts a setup program from WORK
# in the background, in the Unix locale LOCALE (en or ja). A second program
# may run beside it under another SLOT name.
start_setup() {
  local locale=en_US.UTF-8 slot=${SLOT:-first}
  [ "$1" = ja ] && locale=ja_JP.UTF-8
  local program=$2
  shift 2
  rm -f "$scratch/exit-$slot"
  (
    cd "$work"
    set +e
    LANG=$locale LC_ALL=$locale "$TR_ROOT/scripts/wine-run.sh" "$work/$program" "$@" \
      </dev/null >"$scratch/output-$slot" 2>&1
    echo $? >"$scratch/exit-$slot.new"
    mv "$scratch/exit-$slot.new" "$scratch/exit-$slot"
  ) </dev/null >/dev/null 2>&1 &  # holds no pipe of a $(...) open
}

# wait_exit [SECONDS]: waits for the program start_setup started (in SLOT);
# prints its exit code.
wait_exit() {
  local deadline=$((SECONDS + ${1:-30})) slot=${SLOT:-first}
  while [ ! -f "$scratch/exit-$slot" ]; do
    [ $SECONDS -lt $deadline ] || fail "the setup program ($slot) did not end"
    sleep 0.1
  done
  cat "$scratch/exit-$slot"
}

# ended: true once the program start_setup started (in SLOT) has ended.
ended() { [ -f "$scratch/exit-${SLOT:-first}" ]; }

expect_exit() {
  local code
  code=$(wait_exit "${2:-30}")
  [ "$code" = "$1" ] || fail "exit code $code, expected $1"
}

# find_window TITLE_REGEX: the visible windows whose title matches.
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }

# wait_window TITLE_REGEX [SECONDS]: waits for a visible window whose title
# matches and prints its id.
wait_window() {
  local deadline=$((SECONDS + ${2:-20})) id
  for (( ; ; )); do
    id=$(find_window "$1" | head -1)
    [ -n "$id" ] && break
    [ $SECONDS -lt $deadline ] || fail "no window titled like '$1' appeared"
    sleep 0.1
  done
  sleep 0.3  # painted
  echo "$id"
}

# wait_box TITLE_REGEX: a message box (a window of that title that is not
# the main window).
wait_box() {
  local deadline=$((SECONDS + ${2:-20})) id
  for (( ; ; )); do
    for id in $(find_window "$1"); do
      [ "$(window_size "$id")" = "574x363" ] || { sleep 0.5; echo "$id"; return; }
    done
    [ $SECONDS -lt $deadline ] || fail "no box titled like '$1' appeared"
    sleep 0.1
  done
}

# dismiss BOX: Return on the box, as its OK button has the focus. The
# pointer rests on the box first: without a window manager the X keyboard
# focus may stay with the root window, which hands keys to the window under
# the pointer.
dismiss() {
  origin "$1"
  xdotool mousemove $((X + 20)) $((Y + 40))
  sleep 0.2
  key Return
}

window_size() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'; }

# origin WINDOW: sets X and Y to the window's top-left corner on the screen.
origin() {
  local WINDOW SCREEN WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1")"
}

# click WINDOW DX DY [BUTTON]: a click at a point of the window.
click() {
  origin "$1"
  xdotool mousemove $((X + $2)) $((Y + $3)) click "${4:-1}"
  sleep 0.3
}

# park: the pointer goes where it hovers over nothing.
park() { xdotool mousemove 5 5; sleep 0.2; }

key() {
  xdotool key "$@"
  sleep 0.3
}

# area_shows_picture WINDOW PICTURE LEFT TOP WIDTH HEIGHT: true when that
# area of the window shows the wizard picture PICTURE (ENG or JPN) and
# nothing over it. The picture is drawn one pixel inside the window's
# frame, shrunk to 572 x 361.
area_shows_picture() {
  local window=$1 picture="$pictures/$2_IDR_JPG_ADM_INSTALL.jpg" left=$3 top=$4 width=$5 height=$6
  origin "$window"
  import -window root -crop "${width}x${height}+$((X + left))+$((Y + top))" +repage \
    "$scratch/screen.png"
  convert "$picture" -resize '572x361!' -crop "${width}x${height}+$((left - 1))+$((top - 1))" +repage \
    "$scratch/picture.png"
  local differing
  differing=$(compare -metric AE -fuzz 12% "$scratch/screen.png" "$scratch/picture.png" null: \
    2>&1 || true)
  [ "${differing%% *}" -le $((width * height / 100)) ]
}

# button_shown WINDOW "LEFT TOP WIDTH HEIGHT": true when a caption stands in
# the button's area. LANGUAGE_PICTURE names the picture behind it (ENG).
button_shown() {
  park
  # shellcheck disable=SC2086  # the area is four words
  ! area_shows_picture "$1" "${LANGUAGE_PICTURE:-ENG}" $2
}

# expect_buttons WINDOW PREVIOUS NEXT: each "shown" or "hidden", within a
# few seconds (on a busy machine the page is repainted late after a click).
expect_buttons() {
  local previous next deadline=$((SECONDS + 10))
  while :; do
    previous=hidden next=hidden
    if button_shown "$1" "$PREVIOUS_AREA"; then previous=shown; fi
    if button_shown "$1" "$NEXT_AREA"; then next=shown; fi
    [ "$previous" != "$2" ] || [ "$next" != "$3" ] || return 0
    [ $SECONDS -lt $deadline ] || break
  done
  [ "$previous" = "$2" ] || fail "Previous is $previous, expected $2"
  fail "Next is $next, expected $3"
}

# wait_wizard TITLE: the main window with the read-me page up.
wait_wizard() {
  local window
  window=$(wait_window "^$1\$")
  local deadline=$((SECONDS + 10))
  until ! button_shown "$window" "$PREVIOUS_AREA"; do
    [ $SECONDS -lt $deadline ] || fail "the wizard did not start"
    sleep 0.2
  done
  echo "$window"
}

# shot NAME WINDOW [MARGIN]: a picture of the window and MARGIN pixels
# around it.
shot() {
  local margin=${3:-0}
  park
  origin "$2"
  local size
  size=$(window_size "$2")
  import -window root -crop "$((${size%x*} + 2 * margin))x$((${size#*x} + 2 * margin))+$((X - margin))+$((Y - margin))" \
    +repage "$screens/$1.png"
}

# shot_screen NAME: the middle of the screen, where the wizard and the
# please-wait window are.
shot_screen() {
  import -window root -crop 614x403+205+182 +repage "$screens/$1.png"
}

readonly UNINSTALL_KEY='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Halvane Enterprise'

# shortcuts: the start-menu shortcuts of the product, one a line.
shortcuts() {
  find "$WINEPREFIX/drive_c/users" -path '*/Programs/Kelsarin/Halvane Enterprise/*.lnk' \
    -printf '%f\n' 2>/dev/null || true
}

# expect_installed WHAT [SHORTCUT]: the files, the product key, the
# uninstall entry and, when named, the start-menu shortcut are in place.
expect_installed() {
  [ -f "$INSTALL_DIR/hvadmin5.exe" ] || fail "no installed files after $1"
  wine_run reg query "$PRODUCT_KEY" >/dev/null 2>&1 || fail "no product key after $1"
  wine_run reg query "$UNINSTALL_KEY" >/dev/null 2>&1 || fail "no uninstall entry after $1"
  [ -z "${2:-}" ] || shortcuts | grep -qxF "$2.lnk" || fail "no shortcut '$2' after $1"
}

expect_not_installed() {
  [ ! -e "$INSTALL_DIR/hvadmin5.exe" ] || fail "installed files remain after $1"
  ! wine_run reg query "$PRODUCT_KEY" >/dev/null 2>&1 || fail "the product key remains after $1"
  ! wine_run reg query "$UNINSTALL_KEY" >/dev/null 2>&1 || fail "the uninstall entry remains after $1"
  [ -z "$(shortcuts)" ] || fail "a shortcut remains after $1"
}

# remove_installation: a clean prefix, whatever an earlier test left.
remove_installation() {
  rm -rf "$WINEPREFIX/drive_c/Program Files/Kelsarin"
  find "$WINEPREFIX/drive_c/users" -path '*/Programs/Kelsarin' -prune -exec rm -rf {} + 2>/dev/null || true
  wine_run reg delete 'HKLM\Software\Kelsarin' /f >/dev/null 2>&1 || true
  wine_run reg delete "$UNINSTALL_KEY" /f >/dev/null 2>&1 || true
}

# accept_licence TITLE: waits for the wizard the test started, goes to the
# licence page and checks "I accept"; prints the window's id.
accept_licence() {
  local window
  window=$(wait_wizard "$1")
  click "$window" $NEXT_X $NEXT_Y
  click "$window" $ACCEPT_X $RADIO_Y
  echo "$window"
}

# install_with_wizard TITLE: read-me, licence, accept, Install in the wizard
# the test started; leaves the result box up and prints its id.
install_with_wizard() {
  local window
  window=$(accept_licence "$1")
  click "$window" $NEXT_X $NEXT_Y
  wait_box '^Halvane Enterprise$' 60
}
