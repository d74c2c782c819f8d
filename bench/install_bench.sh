#!/usr/bin/env bash
# Install benchmark under Wine: our setup program against an installer made
# with NSIS (Debian's nsis, SetCompressor /SOLID lzma) of the same files.
#
# The payload is the demo payload (every name the setup program installs)
# with tens of MB of real content from this machine appended to the files
# whose content the install does not read: Windows programs and DLLs (Wine's
# own) after the sample programs, this machine's shared libraries after the
# data tables, PDF manuals, documentation text and PNG pictures after the
# manuals, help and contents files. Each file keeps its sample bytes first.
#
# In one fresh Wine prefix (Windows XP, as the tests make it), ROUNDS times
# (default 3), alternating: a full install by our setup program through its
# unattended update run ("/update=TEXT LOGFILE": uninstalls nothing there is,
# installs every file, registers, tags, starts the administrator program),
# then a silent NSIS install ("/S /D=FOLDER") of the same files; each from a
# clean prefix (the folders and registry keys of the last round removed).
# Every install is checked file by file against the payload. Prints both
# setup programs' sizes and each round's wall-clock times.
#
#   bench/install_bench.sh [ROUNDS]     after scripts/windows.sh build
#
# Needs makensis: installs Debian's nsis when it is missing (it is not a
# prerequisite of the tests). Not a test; CI does not run it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-3}"
dexpac="$root/build/host/tools/dexpac"
stub="$root/build/win32/demo/setup_program.stub"
demo_payload="$root/build/win32/demo/payload"
for needed in "$dexpac" "$stub" "$demo_payload/hvadmin5.exe"; do
  [ -e "$needed" ] || { echo "install_bench: $needed is missing; run scripts/windows.sh build" >&2; exit 2; }
done
if ! command -v makensis >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "install_bench: installing nsis" >&2
  $sudo apt-get install -y -qq nsis >/dev/null
fi

W="$(mktemp -d)"
trap 'rm -rf "$W"' EXIT
chmod 755 "$W"
payload="$W/payload"
cp -p -r "$demo_payload" "$payload"

# append FILE INDEX MB SOURCE-FILE...: appends MB megabytes of the sources'
# bytes, taken in order from offset INDEX * MB MB of their concatenation, so
# files fed from one list get different bytes.
append() {
  local file="$1" index="$2" mb="$3"
  shift 3
  local before after
  before=$(stat -c %s "$payload/$file")
  # head stops the pipe early on purpose.
  (set +o pipefail
   cat "$@" 2>/dev/null | tail -c +$((index * mb * 1000000 + 1)) | head -c $((mb * 1000000)) \
     >>"$payload/$file")
  after=$(stat -c %s "$payload/$file")
  [ $((after - before)) -eq $((mb * 1000000)) ] ||
    { echo "install_bench: not enough content for $file" >&2; exit 1; }
}
mapfile -t windows_programs < <(find /usr/lib/i386-linux-gnu/wine/i386-windows \
  /usr/lib/gcc/i686-w64-mingw32 -type f \( -name '*.dll' -o -name '*.exe' \) | sort)
mapfile -t libraries < <(find /usr/lib/x86_64-linux-gnu -maxdepth 1 -type f -name '*.so*' | sort)
mapfile -t texts < <(find /usr/share/doc -type f ! -name '*.gz' ! -name '*.pdf' -size +4k | sort)
mapfile -t pdfs < <(find /usr/share/doc -type f -name '*.pdf' | sort)
mapfile -t pictures < <(find /usr/share -type f -name '*.png' -size +4k | sort)
append hvinit5.exe 0 4 "${windows_programs[@]}"
append HV5ServerService.exe 1 5 "${windows_programs[@]}"
append HV5ServerServiceManager.exe 2 5 "${windows_programs[@]}"
append HV5WksRaw.dat 0 4 "${libraries[@]}"
append HV5WksSeedRaw.dat 1 3 "${libraries[@]}"
append HV5ConRaw.dat 2 4 "${libraries[@]}"
append Eng_Manual.pdf 0 3 "${pdfs[@]}" "${texts[@]}"
append Jpn_Manual.pdf 1 3 "${pdfs[@]}" "${texts[@]}"
append ENG_AdmHelp.hlp 0 2 "${pictures[@]}" "${texts[@]}"
append JPN_AdmHelp.hlp 1 2 "${texts[@]}"
append ENG_ConsoleHelp.hlp 2 2 "${texts[@]}"
append JPN_ConsoleHelp.hlp 3 2 "${texts[@]}"
for name in ENG_AdmHelp.cnt JPN_AdmHelp.cnt ENG_ConsoleHelp.cnt JPN_ConsoleHelp.cnt; do
  append "$name" 4 1 "${texts[@]}"
done
touch -r "$demo_payload/hvadmin5.exe" "$payload"/*
input=$(du -sb "$payload" | cut -f1)
files=$(find "$payload" -type f | wc -l)

# Our setup program as the build makes it (scrambled blocks), and with
# --compress (smaller, decoded while installing).
TZ=UTC "$dexpac" setup "$stub" "$payload" "$W/setup.exe" >/dev/null
TZ=UTC "$dexpac" setup "$stub" "$payload" "$W/setup-compressed.exe" --compress >/dev/null
cat >"$W/nsis.nsi" <<EOF
Name "Install benchmark"
OutFile "$W/nsis-setup.exe"
SetCompressor /SOLID lzma
RequestExecutionLevel admin
InstallDir "C:\\nsis-bench"
SilentInstall silent
Section
  SetOutPath "\$INSTDIR"
  File "$payload/*"
SectionEnd
EOF
makensis -V1 "$W/nsis.nsi" >/dev/null

export WINEPREFIX="$W/wine"
[ "$(id -u)" -ne 0 ] || chown -R nobody:nogroup "$W"
size() { stat -c %s "$1"; }
printf 'payload: %d files, %.1f MB\n' "$files" "$(awk -v b="$input" 'BEGIN { print b / 1e6 }')"
printf 'setup programs: ours %d bytes, ours --compress %d bytes, NSIS %d bytes\n' \
  "$(size "$W/setup.exe")" "$(size "$W/setup-compressed.exe")" "$(size "$W/nsis-setup.exe")"

# Runs inside the X display: the prefix, then the rounds.
cat >"$W/rounds.sh" <<'EOF'
set -euo pipefail
root="$1" W="$2" rounds="$3" payload="$W/payload"
wine_run() { "$root/scripts/wine-run.sh" "$@" </dev/null >/dev/null 2>&1; }
drive="$WINEPREFIX/drive_c"
ours_folder="$drive/Program Files/Kelsarin/Halvane Enterprise"
nsis_folder="$drive/nsis-bench"
clean() {
  rm -rf "$drive/Program Files/Kelsarin" "$nsis_folder" "$drive/bench-update.log"
  wine_run reg delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Halvane Enterprise' /f || true
  wine_run reg delete 'HKLM\Software\Kelsarin' /f || true
}
# check FOLDER [SKIP...]: every payload file but SKIP is in FOLDER with the
# same bytes.
check() {
  local folder="$1" name
  shift
  for name in $(ls "$payload"); do
    [[ " $* " == *" $name "* ]] && continue
    cmp -s "$payload/$name" "$folder/$name" || { echo "differs: $folder/$name" >&2; return 1; }
  done
}
# What our install changes on purpose: the tagged programs, the packages it
# stores members into, the server programs it stores there, its dictionary.
changed_by_install=(hvadmin5.exe HVC.exe Hvpkgwks.dxp HV5ServerService.exe
                    HV5ServerServiceManager.exe AdminInst.sil)
# timed NAME COMMAND...: prints NAME and the seconds the command took.
timed() {
  local name="$1" start end
  shift
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  awk -v n="$name" -v s="$start" -v e="$end" 'BEGIN { printf "  %-30s %6.2f s\n", n, e - s }'
}
ours() {
  wine_run "$W/$1" "/update=install benchmark" 'C:\bench-update.log' ||
    { echo "$1 failed: exit $?" >&2; return 1; }
}
nsis() { wine_run "$W/nsis-setup.exe" /S '/D=C:\nsis-bench'; }
"$root/scripts/wine-prefix.sh" "$WINEPREFIX" 2>/dev/null
# One server for every run, as Windows has: the prefix's own one ends first.
"$root/scripts/wine-run.sh" --server -w
"$root/scripts/wine-run.sh" --server -p
wine_run cmd /c ver
for round in $(seq "$rounds"); do
  echo "round $round:"
  for program in setup.exe setup-compressed.exe; do
    clean
    timed "ours ($program)" ours "$program"
    check "$ours_folder" "${changed_by_install[@]}"
  done
  clean
  timed "NSIS" nsis
  check "$nsis_folder"
done
"$root/scripts/wine-run.sh" --server -k || true
EOF
xvfb-run -a -s "-ac -screen 0 1024x768x24" bash "$W/rounds.sh" "$root" "$W" "$rounds"
