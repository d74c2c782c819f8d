#!/usr/bin/env bash
# The project's main job as far as it goes today: builds the package tool and
# shows it compressing a sample file into a block and restoring it exactly.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/prereqs.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/release -j "$(nproc)"

dexpac=build/release/tools/dexpac
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sample=README.md
"$dexpac" block compress "$sample" "$work/sample.blk"
"$dexpac" block decompress "$work/sample.blk" "$work/sample.out"
cmp "$sample" "$work/sample.out"
echo "demo: $sample $(stat -c %s "$sample") bytes -> block $(stat -c %s "$work/sample.blk") bytes -> restored, identical"
