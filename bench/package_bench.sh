#!/usr/bin/env bash
# Package benchmark: builds a package from about 50 MB of mixed real files
# (executables, text, PNG pictures, gzip files, all from this machine), and
# extracts it again; then does the same with tar + gzip -9, tar + bzip2 -9 and
# tar + xz -6 (one thread), and prints sizes, build and extract speeds in MB/s
# of input, and size ratios. Every extraction is compared with the input.
#
#   bench/package_bench.sh DEXPAC [MB]     (a release build's dexpac; MB: 50)
#
# Goals: extraction at least as fast as tar + bzip2 -d, building faster than
# xz -6, a package no larger than tar + gzip -9.
set -euo pipefail
dexpac="$(realpath "$1")"
budget=$(( ${2:-50} * 1000000 ))
W="$(mktemp -d)"
trap 'rm -rf "$W"' EXIT
corpus="$W/corpus"
mkdir "$corpus"

# Copies files from the list on stdin (sorted, so the choice is repeatable)
# until `$1` bytes are taken; each gets a unique plain name, since package
# members are found by name alone.
serial=0
take() {
  local limit=$1 taken=0 path size
  while IFS= read -r path; do
    size=$(stat -c %s "$path")
    (( taken + size > limit )) && continue
    serial=$((serial + 1))
    cp "$path" "$corpus/$(printf '%04d' "$serial")_$(basename "$path" | tr -c 'A-Za-z0-9._+\n-' '_')"
    taken=$((taken + size))
  done
}
find /usr/bin -type f -size +100k -size -3M | sort | while read -r f; do
  head -c 4 "$f" | grep -q ELF && echo "$f"; done | take $((budget * 44 / 100))
serial=2000
find /usr/share/doc -type f ! -name '*.gz' -size +8k | sort | take $((budget * 30 / 100))
serial=4000
find /usr/share -name '*.png' -size +4k | sort | take $((budget * 8 / 100))
serial=6000
find /usr/share -name '*.gz' -size +20k | sort | take $((budget * 18 / 100))

input=$(du -sb "$corpus" | cut -f1)
files=$(find "$corpus" -type f | wc -l)
now() { date +%s.%N; }
mbps() { awk -v b="$input" -v s="$1" 'BEGIN { printf "%8.1f", b / 1e6 / s }'; }
printf 'input: %d files, %.1f MB\n\n' "$files" "$(awk -v b="$input" 'BEGIN { print b / 1e6 }')"
printf '%-16s %12s %7s %12s %12s\n' method bytes ratio 'build MB/s' 'extract MB/s'

# measure NAME OUTPUT BUILD-COMMAND EXTRACT-COMMAND (the extract command
# fills $W/x, which is then compared with the input)
declare -A size build_s extract_s
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { print b - a }'; }
measure() {
  local name=$1 out=$2 build=$3 extract=$4 t0 t1 t2
  rm -rf "$W/x" "$out" && mkdir "$W/x"
  t0=$(now); bash -c "$build"; t1=$(now)
  bash -c "$extract"; t2=$(now)
  diff -r "$corpus" "$W/x" >/dev/null || { echo "$name: extraction differs" >&2; exit 1; }
  size[$name]=$(stat -c %s "$out")
  build_s[$name]=$(elapsed "$t0" "$t1")
  extract_s[$name]=$(elapsed "$t1" "$t2")
  printf '%-16s %12d %7.3f %12s %12s\n' "$name" "${size[$name]}" \
    "$(awk -v a="${size[$name]}" -v b="$input" 'BEGIN { print a / b }')" \
    "$(mbps "${build_s[$name]}")" "$(mbps "${extract_s[$name]}")"
}
cd "$corpus"
measure dexpac "$W/p.dxp" "'$dexpac' add '$W/p.dxp' . >/dev/null" \
  "'$dexpac' extract '$W/p.dxp' -C '$W/x'"
measure 'tar+gzip -9' "$W/t.tgz" "tar -cf - . | gzip -9 >'$W/t.tgz'" \
  "gzip -dc '$W/t.tgz' | tar -xf - -C '$W/x'"
measure 'tar+bzip2 -9' "$W/t.tbz" "tar -cf - . | bzip2 -9 >'$W/t.tbz'" \
  "bzip2 -dc '$W/t.tbz' | tar -xf - -C '$W/x'"
measure 'tar+xz -6' "$W/t.txz" "tar -cf - . | xz -6 -T1 >'$W/t.txz'" \
  "xz -dc '$W/t.txz' | tar -xf - -C '$W/x'"

echo
# check TEXT A B: "met" when A <= B
check() {
  printf '%-46s %s\n' "$1" "$(awk -v a="$2" -v b="$3" 'BEGIN { print (a <= b) ? "met" : "NOT met" }')"
}
check 'extraction at least as fast as tar+bzip2 -d:' "${extract_s[dexpac]}" "${extract_s[tar+bzip2 -9]}"
check 'building faster than tar+xz -6:' "${build_s[dexpac]}" "${build_s[tar+xz -6]}"
check 'package no larger than tar+gzip -9:' "${size[dexpac]}" "${size[tar+gzip -9]}"
