#!/usr/bin/env bash
# Runs every test suite: the native build with AddressSanitizer and
# UndefinedBehaviorSanitizer (and the threaded tests again under
# ThreadSanitizer), the fuzz targets for a bounded time, and the Windows
# build under Wine. Each stage installs the prerequisites it needs.
#
#   scripts/test.sh [native|fuzz|windows]...   (default: all three)
#
# FUZZ_SECONDS (default 60) bounds each fuzz target's run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

jobs="$(nproc)"
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(native fuzz windows)

native() {
  bash scripts/prereqs.sh native
  cmake -S . -B build/native -G Ninja -DTR_SANITIZE=ON -DTR_BENCH=ON >/dev/null
  cmake --build build/native -j "$jobs"
  ctest --test-dir build/native --output-on-failure -j "$jobs"
  # The codec as shipped: optimised, without sanitizers.
  cmake -S . -B build/optimised -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
    -DTR_BENCH=OFF >/dev/null
  cmake --build build/optimised -j "$jobs" --target codec_test
  build/optimised/tests/codec/codec_test --gtest_brief=1
  # The threads under ThreadSanitizer: the thread door, and blocks packed
  # and decoded on worker threads.
  cmake -S . -B build/tsan -G Ninja -DTR_THREAD_SANITIZE=ON -DTR_BENCH=OFF >/dev/null
  cmake --build build/tsan -j "$jobs" --target platform_test archive_test
  build/tsan/tests/platform/platform_test --gtest_filter='ThreadTest.*' --gtest_brief=1
  build/tsan/tests/archive/archive_test --gtest_filter='DexPacParallelTest.*' --gtest_brief=1
}

fuzz() {
  bash scripts/prereqs.sh fuzz
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DTR_FUZZ=ON -DTR_SANITIZE=ON \
    -DTR_BENCH=OFF -DBUILD_TESTING=OFF >/dev/null
  cmake --build build/fuzz -j "$jobs"
  bash scripts/fuzz.sh build/fuzz "${FUZZ_SECONDS:-60}"
}

windows() {
  bash scripts/windows.sh test
}

timings=()
for stage in "${stages[@]}"; do
  start=$SECONDS
  echo "=== $stage" >&2
  "$stage"
  timings+=("$stage $((SECONDS - start)) s")
  echo "=== $stage done in $((SECONDS - start)) s" >&2
done
echo "=== all passed:" >&2
printf '===   %s\n' "${timings[@]}" >&2
