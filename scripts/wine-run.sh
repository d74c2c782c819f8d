#!/usr/bin/env bash
# Runs a Windows program under Wine in the test prefix: the emulator CTest
# uses for the Windows build's tests, and the way scripts/windows.sh drives
# Wine.
#
#   scripts/wine-run.sh PROGRAM [ARGUMENT]...   a program (an .exe, or one of
#                                               Wine's own: wineboot, reg, cmd)
#   scripts/wine-run.sh --server ARGUMENT...    the prefix's wineserver (-w, -k)
#
# The prefix is WINEPREFIX, by default build/wine; scripts/windows.sh makes
# it. Started as root, Wine runs as the unprivileged user nobody, who then
# owns the prefix: Wine enforces attributes such as read-only through the
# host's file permissions, which do not bind root, and the tests expect
# Windows' own access checks. TR_TEST_DATA, a folder the tests read fixtures
# from, is handed on as a Windows path on Wine's Z: drive (the host's root).
# The program's exit status is this script's exit status.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$root/build/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No prompts to install Wine's .NET and HTML engines: nobody answers them.
# No menu builder: Wine starts it, without waiting, for every shortcut made
# in the start menu; it would put host menu entries in place and read the
# new shortcut and its target while an uninstall removes them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=};winemenubuilder.exe=d"
if [[ "${TR_TEST_DATA:-}" == /* ]]; then
  export TR_TEST_DATA="Z:${TR_TEST_DATA//\//\\}"
fi

command=(wine)
if [ "${1:-}" = --server ]; then
  shift
  command=(wineserver)
elif [ "${1:-}" != wineboot ] && [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "wine-run: no Wine prefix in $WINEPREFIX; run scripts/windows.sh test" >&2
  exit 2
fi
if [ "$(id -u)" -eq 0 ]; then
  export HOME="$WINEPREFIX"
  command=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${command[@]}")
fi
exec "${command[@]}" "$@"
