#!/usr/bin/env bash
# The Windows build and its test loop on a Linux machine: mingw-w64 i686 for
# the programs, Wine (reporting Windows XP, headless under Xvfb) to run them.
#
#   scripts/windows.sh build   libjpeg for the target, a dexpac for this machine,
#                              then both Windows trees and build/win32/setup.exe
#   scripts/windows.sh shipped the same without the test tree: only what ships
#   scripts/windows.sh test    build, the import check of the shipped programs,
#                              the reproducibility check, a fresh Wine prefix
#                              and every test under Wine
#   scripts/windows.sh imports list what the shipped programs import from DLLs
#   scripts/windows.sh reproducible
#                              setup.exe built from two copies of the tree in
#                              different folders must be the same bytes
# (wine-tests is test's second half, run inside its X display.)
#
# Folders below build/:
#   win32-deps/  libjpeg from Debian's source package, built once and kept
#   host/        dexpac for this machine, which packs the payloads of win32/
#   win32/       shipped programs, win32 thread model (imports Windows XP has),
#                the demo payload (demo/payload/) and setup.exe made from it
#   win32-test/  test programs, posix thread model (GoogleTest needs std::mutex)
#   reproducible/ the two copies of the tree, kept only when they differ
#   wine/        the Wine prefix, made anew by every test run (wine-prefix.sh)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc)"
toolchain="$root/cmake/mingw-i686.cmake"
deps="$root/build/win32-deps"
jpeg_prefix="$deps/prefix"
export WINEPREFIX="$root/build/wine"

# Fetches Debian's libjpeg source package with the package tools and builds
# it as a static library for the target. Kept until build/win32-deps goes.
build_jpeg() {
  [ -f "$jpeg_prefix/lib/libjpeg.a" ] && return 0
  rm -rf "$deps" && mkdir -p "$deps/fetch"
  # Another apt-get may hold a lock for a moment: try a few times.
  local try
  for try in 1 2 3; do
    (cd "$deps/fetch" && apt-get source --download-only libjpeg-turbo >/dev/null 2>&1) && break
    if [ "$try" -eq 3 ]; then
      echo "windows: cannot fetch the libjpeg-turbo source package; apt needs deb-src" \
        "entries and an apt-get update (scripts/prereqs.sh windows does both)" >&2
      return 1
    fi
    sleep 10
  done
  # apt-get checked the files against the archive's signed index.
  (cd "$deps/fetch" && dpkg-source -x --no-check ./*.dsc "$deps/src" >/dev/null)
  cmake -S "$deps/src" -B "$deps/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$jpeg_prefix" \
    -DWITH_SIMD=0 -DENABLE_SHARED=0 -DWITH_TURBOJPEG=0 -Wno-dev >/dev/null
  cmake --build "$deps/build" -j "$jobs" --target install >/dev/null
}

# configure_tree DIR THREADS [CMAKE_ARG]...
configure_tree() {
  local dir="$1" threads="$2"
  shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DTR_WIN32_THREADS="$threads" -DCMAKE_FIND_ROOT_PATH="$jpeg_prefix" "$@" >/dev/null
}

# timed WHAT COMMAND...: runs the command and says how long it took.
timed() {
  local what="$1" start=$SECONDS
  shift
  "$@"
  echo "windows: $what in $((SECONDS - start)) s" >&2
}

build_tree() {
  configure_tree "$@"
  cmake --build "$1" -j "$jobs"
}

# The cross build cannot run the Windows dexpac it builds, so a native one,
# built first, packs the payloads.
host_dexpac="$root/build/host/tools/dexpac"
build_host_dexpac() {
  cmake -S . -B build/host -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DTR_BENCH=OFF >/dev/null
  cmake --build build/host -j "$jobs" --target dexpac
}

build_shipped() {
  timed "libjpeg ready" build_jpeg
  timed "build/host dexpac built" build_host_dexpac
  timed "build/win32 built" build_tree build/win32 win32 -DBUILD_TESTING=OFF \
    -DTR_SETUP_PROGRAM=ON -DTR_HOST_DEXPAC="$host_dexpac"
}

build_all() {
  build_shipped
  # The tests check the shipped tree's payload and setup program too.
  timed "build/win32-test built" build_tree build/win32-test posix -DBUILD_TESTING=ON \
    -DTR_SHIPPED_TREE="$root/build/win32" -DTR_HOST_DEXPAC="$host_dexpac"
}

# Same sources and payload, same setup.exe: builds it from two copies of the
# tree at paths of different lengths, each with its own dexpac and only the
# targets setup.exe needs, and compares the two byte for byte.
check_reproducible() {
  build_jpeg
  local copies="$root/build/reproducible" copy
  local setups=()
  rm -rf "$copies"
  for copy in a/tree another-folder/tree; do
    mkdir -p "$copies/$copy"
    tar -C "$root" --exclude='./build*' --exclude=./.git --exclude=./out \
      --exclude=./fuzz/corpus-run -cf - . |
      tar -C "$copies/$copy" -xf -
    (
      cd "$copies/$copy"
      build_host_dexpac >/dev/null
      configure_tree build/win32 win32 -DBUILD_TESTING=OFF -DTR_SETUP_PROGRAM=ON \
        -DTR_HOST_DEXPAC="$PWD/build/host/tools/dexpac"
      cmake --build build/win32 -j "$jobs" --target setup_program >/dev/null
    )
    setups+=("$copies/$copy/build/win32/setup.exe")
  done
  if ! cmp "${setups[@]}"; then
    echo "windows: setup.exe differs between two builds of the same sources (kept in $copies)" >&2
    return 1
  fi
  echo "windows: setup.exe built twice in different folders, the same $(stat -c %s "${setups[0]}") bytes" >&2
  rm -rf "$copies"
}

shipped_programs() {
  find build/win32 -name '*.exe' -not -path '*/CMakeFiles/*' | sort
}

imports() {
  local exe
  for exe in $(shipped_programs); do
    echo "== $exe"
    i686-w64-mingw32-objdump -p "$exe" | awk '
      /DLL Name:/ { dll = $3 }
      /^\t[0-9a-f]+\t *[0-9]+ +[A-Za-z_]/ && dll { print dll ": " $NF }'
  done
}

# Functions the toolchain's runtime may pull in that Windows XP lacks.
check_imports() {
  local newer='GetTickCount64|SRWLock|ConditionVariable|InitOnce|^Fls|GetFileInformationByHandleEx'
  newer+='|SetFileInformationByHandle|CreateSymbolicLink|GetFinalPathNameByHandle|GetThreadId$'
  newer+='|GetSystemTimePreciseAsFileTime|CompareStringEx|LCMapStringEx|GetLocaleInfoEx'
  newer+='|CreateEventEx|CreateMutexEx|CreateSemaphoreEx|WaitOnAddress|GetCurrentProcessorNumber'
  local listed found
  listed="$(imports)"
  if [ "$(grep -vc '^==' <<<"$listed")" -eq 0 ]; then
    echo "windows: found no imported functions in the shipped programs" >&2
    return 1
  fi
  found="$(grep -v '^==' <<<"$listed" | awk '{ print $2 }' | grep -E "$newer" || true)"
  if [ -n "$found" ]; then
    echo "windows: shipped programs import functions newer than Windows XP:" >&2
    echo "$found" >&2
    return 1
  fi
  echo "windows: $(shipped_programs | wc -l) shipped program(s), imports all present on Windows XP" >&2
}

test_all() {
  build_all
  check_imports
  timed "reproducibility checked" check_reproducible
  # One X display for the whole Wine session: the prefix, its desktop
  # process and every test program share it. No access control on this
  # private display, as Wine may run as another user (see wine-run.sh).
  xvfb-run -a -s "-ac -screen 0 1024x768x24" bash "$root/scripts/windows.sh" wine-tests
}

# Runs inside test's display: a fresh prefix, the test programs through
# CTest, then the shipped-build probe, which must run on the "Windows XP".
wine_tests() {
  trap 'scripts/wine-run.sh --server -k >/dev/null 2>&1 || true' EXIT
  timed "Wine prefix made" scripts/wine-prefix.sh "$WINEPREFIX"
  timed "tests run" ctest --test-dir build/win32-test --output-on-failure --timeout 600 -j "$jobs"
  scripts/wine-run.sh build/win32/tools/sysprobe.exe </dev/null
}

case "${1:-}" in
  build) bash scripts/prereqs.sh windows && build_all ;;
  shipped) bash scripts/prereqs.sh windows && build_shipped ;;
  test) bash scripts/prereqs.sh windows && test_all ;;
  imports) imports ;;
  reproducible) bash scripts/prereqs.sh windows && timed "reproducibility checked" check_reproducible ;;
  wine-tests) wine_tests ;;
  *) echo "usage: scripts/windows.sh build|shipped|test|imports" >&2; exit 2 ;;
esac
