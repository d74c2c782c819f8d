#!/usr/bin/env bash
# Runs every fuzz target in a fuzz build for a bounded time, starting from its
# seed corpus in fuzz/corpus/<target>/. New inputs go to a scratch copy, so the
# tree is never changed.
#
#   scripts/fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
build="$1"
seconds="$2"
root="$(cd "$(dirname "$0")/.." && pwd)"
shopt -s nullglob
status=0
ran=0
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  work="$build/corpus-run/$name"
  rm -rf "$work" && mkdir -p "$work"
  [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name/." "$work/"
  echo "fuzz: $name for $seconds s" >&2
  if ! "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
      -print_final_stats=0 "$work" >"$build/$name.log" 2>&1; then
    echo "fuzz: $name FAILED; log follows" >&2
    tail -n 60 "$build/$name.log" >&2
    status=1
  fi
  ran=$((ran + 1))
done
echo "fuzz: $ran targets run" >&2
exit $status
