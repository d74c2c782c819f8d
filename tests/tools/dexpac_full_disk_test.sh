#!/usr/bin/env bash
# dexpac on a full disk: a small tmpfs file system mounted for the test (as
# root), or, where nothing can be mounted, a file size limit (ulimit -f) on
# dexpac. Replacing a member, deleting one, making a new package and
# extracting over a file all fail with the system's words for a full disk,
# and leave everything as it was: the package byte for byte, no new package,
# the extracted-over file, and no unfinished file beside them. With room
# again, the replacement succeeds.
#
#   dexpac_full_disk_test.sh DEXPAC
set -uo pipefail
dexpac="$1"
W="$(mktemp -d)"
M="$W/disk"
mkdir -p "$M"
cleanup() {
  mountpoint -q "$M" && umount "$M"
  rm -rf "$W"
}
trap cleanup EXIT

# The package takes 900 KB of the 1.5 MB: a changed copy of it cannot fit.
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=1536k tmpfs "$M" 2>/dev/null; then
  limit=unlimited
  echo "a 1.5 MB tmpfs file system"
else
  limit=500  # KB: no file dexpac writes may grow past it, and each needs more
  echo "no file system to mount: a file size limit of $limit KB instead"
fi
run() { (trap '' XFSZ && ulimit -f "$limit" && "$dexpac" "$@"); }

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=$((failed + 1))
}
# "COMMAND ..." must fail with the full-disk words.
expect_full() {
  if run "$@" >/dev/null 2>"$W/err"; then
    fail "dexpac $* succeeded on a full disk"
  elif ! grep -q 'not enough space on the disk' "$W/err"; then
    fail "dexpac $*: $(cat "$W/err")"
  fi
}
no_leftovers() {
  local f
  for f in "$M"/~dx*.tmp "$M"/out/~dx*.tmp; do
    [ -e "$f" ] && fail "$1 left $f"
  done
}

mkdir -p "$W/src" "$W/other"
head -c 900000 /dev/urandom >"$W/src/big.bin"
printf 'keep\n' >"$W/src/keep.txt"
head -c 400000 /dev/urandom >"$W/other/big.bin"
"$dexpac" add "$M/p.dxp" "$W/src" >/dev/null || fail "the package does not fit"
cp "$M/p.dxp" "$W/before.dxp"

expect_full add "$M/p.dxp" "$W/other/big.bin"
cmp -s "$M/p.dxp" "$W/before.dxp" || fail "a failed replacement changed the package"
no_leftovers replacement
expect_full delete "$M/p.dxp" keep.txt
cmp -s "$M/p.dxp" "$W/before.dxp" || fail "a failed deletion changed the package"
no_leftovers deletion
expect_full add "$M/new.dxp" "$W/src/big.bin"
[ ! -e "$M/new.dxp" ] || fail "a new package that could not be finished was left"
no_leftovers "new package"
mkdir -p "$M/out"
printf 'old\n' >"$M/out/big.bin"
expect_full extract "$M/p.dxp" big.bin -C "$M/out"
[ "$(cat "$M/out/big.bin")" = old ] || fail "a failed extraction changed the file"
no_leftovers extraction
"$dexpac" verify "$M/p.dxp" >/dev/null || fail "the package does not verify"

# With room again the same replacement goes through.
rm -f "$M/out/big.bin"
if [ "$limit" = unlimited ]; then
  mv "$M/p.dxp" "$W/p.dxp" && mount -o remount,size=4m "$M" && mv "$W/p.dxp" "$M/p.dxp"
else
  limit=unlimited
fi
run add "$M/p.dxp" "$W/other/big.bin" >/dev/null || fail "the replacement fails with room"
run extract "$M/p.dxp" big.bin -C "$M/out" >/dev/null || fail "extract after the replacement"
cmp -s "$M/out/big.bin" "$W/other/big.bin" || fail "the replaced member differs"
echo "$failed failed"
[ "$failed" = 0 ]
