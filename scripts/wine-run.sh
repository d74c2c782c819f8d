#!/usr/bin/env bash
# Runs one Windows program under Wine: the emulator CTest uses for the
# Windows build's tests.
#
#   scripts/wine-run.sh PROGRAM.exe [ARGUMENT]...
#
# The Wine prefix is WINEPREFIX, by default build/wine, which
# scripts/windows.sh creates (reporting Windows XP) before the tests run.
# TR_TEST_DATA, a folder the tests read fixtures from, is handed to the
# program as a Windows path on Wine's Z: drive (the host's root). The
# program's exit status is this script's exit status. Wine enforces the
# read-only attribute through the host's file permissions, which do not bind
# root; TR_WINE_AS_ROOT=1 tells the tests that this is so.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$root/build/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "wine-run: no Wine prefix in $WINEPREFIX; run scripts/windows.sh test" >&2
  exit 2
fi
if [[ "${TR_TEST_DATA:-}" == /* ]]; then
  export TR_TEST_DATA="Z:${TR_TEST_DATA//\//\\}"
fi
if [ "$(id -u)" -eq 0 ]; then
  export TR_WINE_AS_ROOT=1
fi
exec wine "$@"
