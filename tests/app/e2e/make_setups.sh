#!/usr/bin/env bash
# Makes the setup programs the end-to-end tests run: the program without its
# payload (setup_stub.exe) with a package of stand-in payload files appended
# by the Windows package tool under Wine, as a release build appends it.
#
#   make_setups.sh SETUP_STUB.exe DEXPAC.exe DICTIONARY LAUNCH.exe WORK
#
# In WORK:
#   setup.exe          every payload file and the dictionary
#   setup_nodict.exe   every payload file, no dictionary
#   setup_damaged.exe  stored without compression or scrambling, with one
#                      byte of a payload file changed after packing
#   setup_newer.exe    setup.exe under a name Wine reports Windows 7 to
#   Setup Folder/setup.exe   setup.exe in a folder with a blank in its name
#   launch.exe         starts a program with the command line it is given
set -euo pipefail
[ $# -eq 5 ] || { echo "usage: $0 SETUP_STUB.exe DEXPAC.exe DICTIONARY LAUNCH.exe WORK" >&2; exit 2; }
stub=$(realpath "$1")
dexpac=$(realpath "$2")
dictionary=$(realpath "$3")
launch=$(realpath "$4")
work=$(realpath -m "$5")
root="$(cd "$(dirname "$0")/../../.." && pwd)"
wine_run() { "$root/scripts/wine-run.sh" "$@" </dev/null; }

# What the installation takes from the setup program.
payload_files=(
  hvadmin5.exe hvinit5.exe HV5WksRaw.dat HVC.exe Hvpkgwks.dxp hvadmin5.sil
  ENG_AdmHelp.hlp ENG_AdmHelp.cnt JPN_AdmHelp.hlp JPN_AdmHelp.cnt
  HV5WksSeedRaw.dat HV5ConRaw.dat HV5Console.sil Jpn_Manual.pdf Eng_Manual.pdf
  ENG_ConsoleHelp.hlp ENG_ConsoleHelp.cnt JPN_ConsoleHelp.hlp JPN_ConsoleHelp.cnt
  HV5ServerServiceManager.exe HV5ServerService.exe HV5ServerServiceManager.sil
)
# The damaged setup program has this text in a payload file and one byte of
# it changed in the package.
marker="STAND-IN CONSOLE DATA, DAMAGED IN THE DAMAGED SETUP PROGRAM"

rm -rf "$work"
mkdir -p "$work/payload" "$work/nodict"
for name in "${payload_files[@]}"; do
  printf 'Stand-in for %s, installed by the setup program tests.\r\n' "$name" >"$work/payload/$name"
done
for _ in $(seq 40); do printf '%s\r\n' "$marker"; done >>"$work/payload/HV5ConRaw.dat"
cp "$work/payload/"* "$work/nodict/"
cp "$dictionary" "$work/payload/AdminInst.sil"
for name in setup setup_nodict setup_damaged; do cp "$stub" "$work/$name.exe"; done
# Wine runs as another user when started as root (scripts/wine-run.sh).
[ "$(id -u)" -ne 0 ] || chown -R nobody:nogroup "$work"

cd "$work"
wine_run "$dexpac" add setup.dxp payload --append-to setup.exe >/dev/null
wine_run "$dexpac" add nodict.dxp nodict --append-to setup_nodict.exe >/dev/null
wine_run "$dexpac" add damaged.dxp payload --no-compress --no-scramble \
  --append-to setup_damaged.exe >/dev/null
offset=$(grep -obUaF "$marker" setup_damaged.exe | head -1 | cut -d: -f1)
[ -n "$offset" ] || { echo "$0: the marker is not in setup_damaged.exe" >&2; exit 1; }
printf 'X' | dd of=setup_damaged.exe bs=1 seek=$((offset + 10)) conv=notrunc status=none
cp setup.exe setup_newer.exe
mkdir -p "Setup Folder"
cp setup.exe "Setup Folder/setup.exe"
cp "$launch" launch.exe
[ "$(id -u)" -ne 0 ] || chown -R nobody:nogroup "$work"
wine_run reg add 'HKCU\Software\Wine\AppDefaults\setup_newer.exe' /v Version /d win7 /f \
  >/dev/null 2>&1
wine_run "$dexpac" verify setup.exe >/dev/null
if wine_run "$dexpac" verify setup_damaged.exe >/dev/null 2>&1; then
  echo "$0: setup_damaged.exe verifies, so it is not damaged" >&2
  exit 1
fi
echo "setup programs ready in $work"
