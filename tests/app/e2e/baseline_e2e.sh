#!/usr/bin/env bash
# Back to where it started: the shipped setup program (the demo payload),
# installed as a user installs it and removed again with /uninstall, leaves
# the machine as it found it. In a Wine prefix of its own, made fresh, so
# that no other test's files come and go in between: every file and folder
# of drive C (path and size), the software keys of both registry hives and
# the session manager's key (deletions at the next restart) are recorded
# before and compared after each round, and every difference must be one
# of the few listed below with its reason.
#
#   baseline_e2e.sh     (TR_SHIPPED_TREE is the shipped build with setup.exe; the
#                        rest of the environment as e2e_lib.sh says, with
#                        TR_E2E_WORK a folder of this test's own)
set -euo pipefail
shipped=${TR_SHIPPED_TREE:?}/setup.exe
export WINEPREFIX="${TR_E2E_WORK:?}/wine"
# shellcheck source=tests/app/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
trap 'clean_up; wine_run --server -k >/dev/null 2>&1 || true' EXIT

# What may differ after a round, as extended regular expressions matched
# from the start of the record's lines ("file PATH SIZE", "folder PATH",
# "KEY" and "KEY VALUE=DATA"), each with its reason:
allowed=(
  # The setup program extracts its dictionary into the folder "_$Hv" of the
  # temporary folder and deletes it again at exit; the folder itself stays
  # (empty: a file in it is not explained), to be reused by the next run.
  'folder users/[^/]+/Temp/_\$Hv$'
)

# record FILE: the prefix's drive C and software keys, one line each.
record() {
  wine_run --server -w
  {
    (cd "$WINEPREFIX/drive_c" && find . -mindepth 1 \( -type d -printf 'folder %P\n' \) -o \
      -printf 'file %P %s\n')
    # Written by Wine, which may run as another user: into the work folder.
    local hive export="$work/hive.reg"
    # The software keys, and where deletions at the next restart wait.
    for hive in 'HKLM\Software' 'HKCU\Software' \
      'HKLM\System\CurrentControlSet\Control\Session Manager'; do
      rm -f "$export"
      wine_run reg export "$hive" "Z:${export//\//\\}" >/dev/null 2>&1 ||
        fail "cannot export $hive"
      iconv -f UTF-16 -t UTF-8 "$export" | tr -d '\r' | registry_lines
      rm -f "$export"
    done
  } | LC_ALL=C sort >"$1"
}

# registry_lines: a registry export as lines "KEY" and "KEY VALUE=DATA"
# (values that continue over several lines joined).
registry_lines() {
  sed -e ':a' -e '/\\$/{N;s/\\\n *//;ba' -e '}' | awk '
    /^\[/ { key = substr($0, 2, length($0) - 2); sub(/^HKEY_LOCAL_MACHINE/, "HKLM", key);
            sub(/^HKEY_CURRENT_USER/, "HKCU", key); print key; next }
    /^(Windows Registry Editor|REGEDIT4)/ || /^$/ { next }
    { print key " " $0 }'
}

# unexplained BEFORE AFTER: the differences no entry of `allowed` explains.
unexplained() {
  local pattern
  pattern=$(printf '%s|' "${allowed[@]}")
  diff "$1" "$2" | grep '^[<>]' | grep -Ev "^[<>] (${pattern%|})" || true
}

# expect_recorded WHAT: the record sees an installation: its files, its
# registry values and its shortcut are among the differences.
expect_recorded() {
  record "$scratch/installed"
  local new line
  new=$(unexplained "$scratch/before" "$scratch/installed")
  for line in 'file Program Files/Kelsarin/Halvane Enterprise/hvadmin5.exe ' \
    'HKLM\Software\Kelsarin\Halvane Enterprise "Install directory"=' \
    'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Halvane Enterprise "DisplayName"=' \
    'Start Menu/Programs/Kelsarin/Halvane Enterprise/Halvane Enterprise Administrator.lnk '; do
    grep '^>' <<<"$new" | grep -qF "$line" || fail "the record after $1 lacks '$line'"
  done
}

expect_baseline() {
  record "$scratch/after"
  local left
  left=$(unexplained "$scratch/before" "$scratch/after")
  [ -z "$left" ] || fail "after $1 the prefix differs ('<' gone, '>' new):
$left"
}

# uninstall_from_box: /uninstall and OK on its box, exit code 0.
uninstall_with_box() {
  start_setup en setup.exe /uninstall
  dismiss "$(wait_box '^Halvane Enterprise')"
  expect_exit 0
}

# The wizard: read-me, licence, Install, OK; then /uninstall.
with_wizard() {
  start_setup en setup.exe
  dismiss "$(install_with_wizard "$TITLE_EN")"
  expect_exit 0
  expect_installed "the wizard" 'Halvane Enterprise Administrator'
  expect_recorded "the wizard"
  uninstall_with_box
}

# The update run, which also starts the administrator program; its
# stand-in records its command line in a file beside itself, which the
# user deletes before the removal (as any file of the user's, the
# uninstaller keeps it and its folder), as well as the log the run wrote.
with_update_run() {
  local log='C:\update log.txt' record="$INSTALL_DIR/hvadmin5.cmdline.txt"
  start_setup en setup.exe "/update=Baseline site" "$log"
  expect_exit 0 120
  expect_installed "the update run" 'Halvane Enterprise Administrator'
  expect_recorded "the update run"
  local deadline=$((SECONDS + 30))
  until [ -s "$record" ]; do
    [ $SECONDS -lt $deadline ] || fail "the administrator program did not start"
    sleep 0.2
  done
  rm -f "$record" "$WINEPREFIX/drive_c/update log.txt"
  uninstall_with_box
}

"$TR_ROOT/scripts/wine-prefix.sh" "$WINEPREFIX" 2>/dev/null
cp "$shipped" "$work/setup.exe"
[ "$(id -u)" -ne 0 ] || chown -R nobody:nogroup "$work"
record "$scratch/before"
for round in with_wizard with_update_run; do
  "$round"
  expect_baseline "$round"
done
echo "back to baseline: passed"
