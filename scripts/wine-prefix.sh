#!/usr/bin/env bash
# Makes a fresh Wine prefix that reports Windows XP, owned by whoever
# scripts/wine-run.sh runs Wine as, and ready for programs on a display
# without a window manager (Xvfb). Wine's first start is the slow part
# (about 20 s); everything run afterwards reuses the prefix.
#
#   scripts/wine-prefix.sh [FOLDER]   (default: WINEPREFIX, else build/wine)
#
# Whatever was in FOLDER goes. The prefix's wineserver has ended when this
# script returns, so its registry files are complete.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
WINEPREFIX="$(realpath -m "${1:-${WINEPREFIX:-$root/build/wine}}")"
export WINEPREFIX
wine_run() { "$root/scripts/wine-run.sh" "$@" </dev/null; }
reg_add() { wine_run reg add "$@" /f >/dev/null 2>&1; }

rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
[ "$(id -u)" -ne 0 ] || chown nobody:nogroup "$WINEPREFIX"
wine_run wineboot --init >/dev/null 2>&1
wine_run --server -w  # the registry files are written when it ends
reg_add 'HKCU\Software\Wine' /v Version /d winxp
# Xvfb runs no window manager: Wine would wait up to 2 s for one to hide
# every framed window (the please-wait dialog among them) as it closes.
reg_add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N
# A program that crashes ends at once with a backtrace on its output; the
# crash dialog would wait for a click nobody gives under Xvfb.
reg_add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
# The Japanese documents ask for the Japanese system font; IPAexGothic
# (fonts-ipaexfont-gothic) stands in for it, as Wine has none of its own.
# So do the Japanese captions of the setup program's buttons and labels.
for font in 'MS PGothic' 'MS UI Gothic'; do
  reg_add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" /d IPAexGothic
done
wine_run --server -w
reported="$(wine_run cmd /c ver 2>/dev/null | tr -d '\r' | grep -v '^$')"
wine_run --server -w
echo "wine-prefix: $WINEPREFIX ready: $reported" >&2
case "$reported" in
  *" 5.1."*) ;;
  *) echo "wine-prefix: the prefix does not report Windows XP" >&2; exit 1 ;;
esac
