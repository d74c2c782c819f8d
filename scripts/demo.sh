#!/usr/bin/env bash
# The project's main job as far as it goes today: builds the package tool,
# packs the project's documents into a package glued to the end of a host
# program, verifies and lists it, extracts it again and checks every byte;
# then round-trips one file through the compressed-block format.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/prereqs.sh native
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/release -j "$(nproc)"

dexpac="$root/build/release/tools/dexpac"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export TZ=UTC SOURCE_DATE_EPOCH=0

mkdir -p "$work/payload/docs"
cp README.md "$work/payload/"
cp docs/*.md "$work/payload/docs/"
cp /bin/true "$work/host.exe"

echo "demo: packing $(find "$work/payload" -type f | wc -l) files into a package glued to host.exe"
"$dexpac" add "$work/payload.dxp" "$work/payload" --target '[INSTALLDIR]' --append-to "$work/host.exe"
"$dexpac" verify "$work/host.exe"
"$dexpac" list "$work/host.exe"
"$dexpac" extract "$work/host.exe" -C "$work/out"
for f in README.md $(cd docs && ls *.md); do
  src="$work/payload/$f"; [ -f "$src" ] || src="$work/payload/docs/$f"
  found="$(find "$work/out" -name "$f" -type f | head -n 1)"
  cmp "$src" "$found"
done
echo "demo: every member extracted byte for byte"

"$dexpac" block compress README.md "$work/readme.blk"
"$dexpac" block decompress "$work/readme.blk" "$work/readme.out"
cmp README.md "$work/readme.out"
echo "demo: README.md $(stat -c %s README.md) bytes -> block $(stat -c %s "$work/readme.blk") bytes -> restored, identical"
