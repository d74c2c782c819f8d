#!/usr/bin/env bash
# dexpac killed (SIGKILL) at many moments while it adds, replaces and
# deletes members: every time, the package must verify and hold exactly its
# members from before the command or exactly those after it, byte for byte.
# The moments are spread over the command's own running time, measured
# first, and a few fall after its end.
#
#   dexpac_kill_test.sh DEXPAC
set -uo pipefail
dexpac="$1"
kills="${KILLS_PER_COMMAND:-12}"
W="$(mktemp -d)"
trap 'rm -rf "$W"' EXIT

mkdir -p "$W/src" "$W/new" "$W/replacement"
head -c 600000 /dev/urandom >"$W/src/keep.bin"
{ yes 'a line of text in a kept member' || true; } | head -c 300000 >"$W/src/keep.txt"
head -c 400000 /dev/urandom >"$W/src/victim.bin"
head -c 700000 /dev/urandom >"$W/new/newbie.bin"
head -c 700000 /dev/urandom >"$W/replacement/victim.bin"
"$dexpac" add "$W/base.dxp" "$W/src" >/dev/null || exit 1

# The members of a package as "name size checksum" lines, or "broken".
members() {
  local out="$W/look"
  rm -rf "$out"
  if ! "$dexpac" verify "$1" >/dev/null 2>&1 || ! "$dexpac" extract "$1" -C "$out" 2>/dev/null; then
    echo broken
    return
  fi
  (cd "$out" && find . -type f -printf '%P\n' | sort | while read -r f; do
    echo "$f $(cksum <"$f")"
  done)
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

failed=0
runs=0
leftovers=0
as_before=0
as_after=0
before="$(members "$W/base.dxp")"
for command in add replace delete; do
  case "$command" in
    add) args=(add "$W/k.dxp" "$W/new/newbie.bin") ;;
    replace) args=(add "$W/k.dxp" "$W/replacement/victim.bin") ;;
    delete) args=(delete "$W/k.dxp" victim.bin) ;;
  esac
  cp "$W/base.dxp" "$W/k.dxp"
  start="$(now_ms)"
  "$dexpac" "${args[@]}" >/dev/null || { echo "FAIL: $command without a kill" >&2; exit 1; }
  took=$(($(now_ms) - start))
  after="$(members "$W/k.dxp")"
  for ((i = 1; i <= kills; i++)); do
    cp "$W/base.dxp" "$W/k.dxp"
    delay_ms=$((took * i / (kills - 2)))
    "$dexpac" "${args[@]}" >/dev/null 2>&1 &
    pid=$!
    sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    runs=$((runs + 1))
    found="$(members "$W/k.dxp")"
    [ "$found" = "$before" ] && as_before=$((as_before + 1))
    [ "$found" = "$after" ] && as_after=$((as_after + 1))
    if [ "$found" != "$before" ] && [ "$found" != "$after" ]; then
      echo "FAIL: $command killed after $delay_ms ms: the package holds neither state" >&2
      echo "$found" | sed 's/^/  /' >&2
      failed=$((failed + 1))
    fi
    for f in "$W"/~dx*.tmp; do
      [ -e "$f" ] && leftovers=$((leftovers + 1)) && rm -f "$f"
    done
  done
done
echo "$runs kills: $as_before left the package as before, $as_after as after, $failed" \
  "neither; $leftovers unfinished new files were left beside it"
[ "$failed" = 0 ]
