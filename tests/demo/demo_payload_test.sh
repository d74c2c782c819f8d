#!/usr/bin/env bash
# Checks the demo payload and setup.exe of a shipped Windows build tree:
# the payload holds exactly the files the setup program installs; every
# sample program starts under Wine and exits 0 saying it is a sample; the
# administrator's stand-in writes the command line it was given beside
# itself, also for "/uninstall", and carries its package (kind 86, scrambled
# only); the Windows dexpac verifies and lists setup.exe with every payload
# name; and setup.exe unpacks to the payload byte for byte.
#
#   demo_payload_test.sh SHIPPED_TREE HOST_DEXPAC
set -uo pipefail
tree="$1"
dexpac="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"
payload="$tree/demo/payload"
setup="$tree/setup.exe"
W="$(mktemp -d)"
trap 'rm -rf "$W"' EXIT
chmod 777 "$W"  # Wine may run as another user (scripts/wine-run.sh)
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=$((failed + 1))
}
wine() { "$root/scripts/wine-run.sh" "$@" </dev/null 2>>"$W/wine.err"; }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

expected=(hvadmin5.exe hvinit5.exe HV5WksRaw.dat HVC.exe Hvpkgwks.dxp hvadmin5.sil
  ENG_AdmHelp.hlp ENG_AdmHelp.cnt JPN_AdmHelp.hlp JPN_AdmHelp.cnt HV5WksSeedRaw.dat
  HV5ConRaw.dat HV5Console.sil Jpn_Manual.pdf Eng_Manual.pdf ENG_ConsoleHelp.hlp
  ENG_ConsoleHelp.cnt JPN_ConsoleHelp.hlp JPN_ConsoleHelp.cnt HV5ServerServiceManager.exe
  HV5ServerService.exe HV5ServerServiceManager.sil hvcusti.rdx AdminInst.sil)
if ! diff <(printf '%s\n' "${expected[@]}" | sort) <(ls "$payload" | sort) >&2; then
  fail "the payload folder does not hold exactly the files the setup program installs"
fi

# Every program runs from a copy, so that nothing it writes reaches the payload.
mkdir "$W/run" && chmod 777 "$W/run"
for program in hvinit5.exe HVC.exe HV5ServerServiceManager.exe HV5ServerService.exe \
  hvadmin5.exe; do
  cp "$payload/$program" "$W/run/"
  out="$(wine "$W/run/$program")"
  status=$?
  [ "$status" = 0 ] || fail "$program exited with $status"
  [[ "$out" == *"$program: a sample program of the Halvane Enterprise demo payload"* ]] ||
    fail "$program did not say it is a sample: '$out'"
done

record="$W/run/hvadmin5.cmdline.txt"
check_record() {
  local ending="$1"
  if [ ! -f "$record" ]; then
    fail "hvadmin5.exe wrote no hvadmin5.cmdline.txt beside itself"
  elif ! [[ "$(cat "$record")" =~ hvadmin5\.exe\"?"$ending"$ ]]; then
    fail "hvadmin5.cmdline.txt holds '$(cat "$record")', not a command line ending '$ending'"
  fi
}
check_record ""
wine "$W/run/hvadmin5.exe" /update 'C:\Program Files\log file.txt' >/dev/null ||
  fail "hvadmin5.exe /update exited with $?"
check_record ' /update "C:\Program Files\log file.txt"'
wine "$W/run/hvadmin5.exe" /uninstall >/dev/null || fail "hvadmin5.exe /uninstall exited with $?"
check_record " /uninstall"
[ "$(ls "$W/run" | wc -l)" = 6 ] || fail "hvadmin5.exe /uninstall changed its folder: $(ls "$W/run")"
cmp -s "$payload/hvadmin5.exe" "$W/run/hvadmin5.exe" || fail "hvadmin5.exe changed itself"

info="$("$dexpac" info "$payload/hvadmin5.exe")" || fail "hvadmin5.exe carries no readable package"
for line in "kind:          86" "store flags:   1 scramble" "members:       1"; do
  [[ "$info" == *"$line"* ]] || fail "hvadmin5.exe's package lacks '$line': $info"
done

# The Windows dexpac reads setup.exe whole and lists every payload file.
out="$(wine "$tree/tools/dexpac.exe" verify "$(windows_path "$setup")")" ||
  fail "dexpac.exe verify setup.exe failed: $out $(cat "$W/wine.err")"
[[ "$out" == *"${#expected[@]} members"*"all sound"* ]] || fail "dexpac.exe verify said '$out'"
listing="$(wine "$tree/tools/dexpac.exe" list "$(windows_path "$setup")" | tr -d '\r')" ||
  fail "dexpac.exe list setup.exe failed"
for name in "${expected[@]}"; do
  grep -qE "  $name\$" <<<"$listing" || fail "dexpac.exe list shows no member $name"
done

# setup.exe unpacks to the payload, byte for byte.
if "$dexpac" extract "$setup" -C "$W/unpacked"; then
  for name in "${expected[@]}"; do
    cmp -s "$payload/$name" "$W/unpacked/$name" || fail "$name in setup.exe differs from the payload"
  done
else
  fail "setup.exe does not unpack"
fi

echo "$failed failures"
[ "$failed" = 0 ]
