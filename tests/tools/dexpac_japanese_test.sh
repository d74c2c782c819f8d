#!/usr/bin/env bash
# Japanese member names through dexpac, natively or as dexpac.exe under Wine,
# in whatever locale the caller sets (CTest runs an English and a Japanese
# one). Names whose second byte in code page 932 is "\" or "|" (SO, HYOU,
# NOU, PO), and two (A, DI) that differ only in that byte, are added from a
# folder, and the package must equal the fixture made natively byte for
# byte; the fixture must list, verify and extract back to the same files;
# a name code page 932 cannot hold is refused.
#
#   dexpac_japanese_test.sh native DEXPAC FIXTURE
#   dexpac_japanese_test.sh wine DEXPAC.EXE FIXTURE WINE-RUN
#
# TR_UPDATE_FIXTURE=1 writes the package made here to FIXTURE instead of
# comparing (natively only, after a deliberate change of the format).
set -euo pipefail
mode="$1"
dexpac="$2"
fixture="$3"
wine_run="${4:-}"
export TZ=UTC
W="$(mktemp -d)"
trap 'rm -rf "$W"' EXIT
# Wine runs as another user (see scripts/wine-run.sh): it must write here.
[ "$mode" = wine ] && chmod 777 "$W"

# dexpac with the arguments given; under Wine, paths below $W are given as
# the Windows paths of Wine's Z: drive.
run() {
  local arg args=()
  for arg in "$@"; do
    [ "$mode" = wine ] && [[ "$arg" == "$W"* ]] && arg="Z:${arg//\//\\}"
    args+=("$arg")
  done
  if [ "$mode" = wine ]; then
    "$wine_run" "$dexpac" "${args[@]}" </dev/null
  else
    "$dexpac" "${args[@]}"
  fi
}

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=$((failed + 1))
}

so=$'\xe3\x82\xbd' hyou=$'\xe8\xa1\xa8' nou=$'\xe8\x83\xbd' po=$'\xe3\x83\x9d'
a=$'\xe3\x82\xa2' di=$'\xe3\x83\x82'
mkdir -p "$W/tree/$hyou"
printf 'so\n' >"$W/tree/$so.txt"
printf 'hyou nou\n' >"$W/tree/$hyou$nou.doc"
head -c 70001 < <(yes 'po po po') >"$W/tree/$po.bin"
printf 'a\n' >"$W/tree/$a.txt"
printf 'di\n' >"$W/tree/$di.txt"
printf 'so in hyou\n' >"$W/tree/$hyou/$so"
find "$W/tree" -exec touch -d '2021-02-03 04:05:06 UTC' {} +

run add "$W/p.dxp" "$W/tree" --target '[INSTALLDIR]' || fail "add"
if [ "${TR_UPDATE_FIXTURE:-}" = 1 ]; then
  cp "$W/p.dxp" "$fixture"
elif ! cmp -s "$W/p.dxp" "$fixture"; then
  fail "the package differs from $fixture"
fi
run verify "$fixture" | grep -q '6 members, 70029 bytes: all sound' || fail "verify"
run list "$fixture" | grep -q '^6 members' || fail "list"

run extract "$fixture" -C "$W/out" || fail "extract"
(cd "$W/tree" && find . -type f) | while read -r file; do
  cmp -s "$W/tree/$file" "$W/out/INSTALLDIR/$file" || echo "$file" >>"$W/differ"
done
[ ! -e "$W/differ" ] || fail "extracted files differ: $(tr '\n' ' ' <"$W/differ")"

# A and DI are two members; a name asked for on the command line finds one.
run extract "$fixture" "$a.txt" -C "$W/one" || fail "extract $a.txt"
[ "$(cat "$W/one/INSTALLDIR/$a.txt" 2>/dev/null)" = a ] || fail "$a.txt extracted wrong"
[ ! -e "$W/one/INSTALLDIR/$di.txt" ] || fail "$di.txt extracted with $a.txt"
cp "$fixture" "$W/d.dxp"
[ "$mode" = wine ] && chmod 666 "$W/d.dxp"
run delete "$W/d.dxp" "$di.txt" || fail "delete $di.txt"
run list "$W/d.dxp" | grep -q '^5 members' || fail "5 members after the delete"

# A name that code page 932 cannot hold, and Japanese names in code page 1252.
printf 'e\n' >"$W/caf"$'\xc3\xa9'".txt"
run add "$W/e.dxp" "$W/caf"$'\xc3\xa9'".txt" 2>"$W/err" && fail "a name outside 932 was added"
grep -q 'cannot be written in code page 932' "$W/err" || fail "message: $(cat "$W/err")"
[ ! -e "$W/e.dxp" ] || fail "a refused add left a package"
run add "$W/w.dxp" "$W/tree" --code-page 1252 2>"$W/err" && fail "Japanese names in 1252"
grep -q 'cannot be written in code page 1252' "$W/err" || fail "message: $(cat "$W/err")"

echo "$mode dexpac, LANG=${LANG:-}: $failed failed"
[ "$failed" = 0 ]
