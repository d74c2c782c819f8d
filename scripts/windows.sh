#!/usr/bin/env bash
# The Windows build and its test loop on a Linux machine: mingw-w64 i686 for
# the programs, Wine (reporting Windows XP, headless under Xvfb) to run them.
#
#   scripts/windows.sh build   libjpeg for the target, a dexpac for this machine,
#                              then both Windows trees and build/win32/setup.exe
#   scripts/windows.sh test    build, a fresh Wine prefix, every test under Wine,
#                              and the import check of the shipped programs
#   scripts/windows.sh imports list what the shipped programs import from DLLs
# (wine-tests is test's second half, run inside its X display.)
#
# Folders below build/:
#   win32-deps/  libjpeg from Debian's source package, built once and kept
#   host/        dexpac for this machine, which packs the payloads of win32/
#   win32/       shipped programs, win32 thread model (imports Windows XP has),
#                the demo payload (demo/payload/) and setup.exe made from it
#   win32-test/  test programs, posix thread model (GoogleTest needs std::mutex)
#   wine/        the Wine prefix, made anew by every test run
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

build_all() {
  timed "libjpeg ready" build_jpeg
  timed "build/host dexpac built" build_host_dexpac
  timed "build/win32 built" build_tree build/win32 win32 -DBUILD_TESTING=OFF \
    -DTR_SETUP_PROGRAM=ON -DTR_HOST_DEXPAC="$host_dexpac"
  # The tests check the shipped tree's payload and setup program too.
  timed "build/win32-test built" build_tree build/win32-test posix -DBUILD_TESTING=ON \
    -DTR_SHIPPED_TREE="$root/build/win32" -DTR_HOST_DEXPAC="$host_dexpac"
}

# A new prefix that reports Windows XP, owned by whoever scripts/wine-run.sh
# runs Wine as. Wine's first start is the slow part (about 20 s); every test
# then reuses the prefix.
make_prefix() {
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  [ "$(id -u)" -ne 0 ] || chown nobody:nogroup "$WINEPREFIX"
  scripts/wine-run.sh wineboot --init </dev/null >/dev/null 2>&1
  scripts/wine-run.sh --server -w  # the registry files are written when it ends
  scripts/wine-run.sh reg add 'HKCU\Software\Wine' /v Version /d winxp /f </dev/null >/dev/null 2>&1
  # Xvfb runs no window manager: Wine would wait up to 2 s for one to hide
  # every framed window (the please-wait dialog among them) as it closes.
  scripts/wine-run.sh reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
    </dev/null >/dev/null 2>&1
  # A program that crashes ends at once with a backtrace on its output; the
  # crash dialog would wait for a click nobody gives under Xvfb.
  scripts/wine-run.sh reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD \
    /d 0 /f </dev/null >/dev/null 2>&1
  # The Japanese documents ask for the Japanese system font; IPAexGothic
  # (fonts-ipaexfont-gothic) stands in for it, as Wine has none of its own.
  scripts/wine-run.sh reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS PGothic' \
    /d IPAexGothic /f </dev/null >/dev/null 2>&1
  # So do the Japanese captions of the setup program's buttons and labels.
  scripts/wine-run.sh reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' \
    /d IPAexGothic /f </dev/null >/dev/null 2>&1
  scripts/wine-run.sh --server -w
  local reported
  reported="$(scripts/wine-run.sh cmd /c ver </dev/null 2>/dev/null | tr -d '\r' | grep -v '^$')"
  echo "windows: Wine prefix ready: $reported" >&2
  case "$reported" in
    *" 5.1."*) ;;
    *) echo "windows: the prefix does not report Windows XP" >&2; return 1 ;;
  esac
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
  # One X display for the whole Wine session: the prefix, its desktop
  # process and every test program share it. No access control on this
  # private display, as Wine may run as another user (see wine-run.sh).
  xvfb-run -a -s "-ac -screen 0 1024x768x24" bash "$root/scripts/windows.sh" wine-tests
}

# Runs inside test's display: a fresh prefix, the test programs through
# CTest, then the shipped-build probe, which must run on the "Windows XP".
wine_tests() {
  trap 'scripts/wine-run.sh --server -k >/dev/null 2>&1 || true' EXIT
  timed "Wine prefix made" make_prefix
  timed "tests run" ctest --test-dir build/win32-test --output-on-failure --timeout 600 -j "$jobs"
  scripts/wine-run.sh build/win32/tools/sysprobe.exe </dev/null
}

case "${1:-}" in
  build) bash scripts/prereqs.sh windows && build_all ;;
  test) bash scripts/prereqs.sh windows && test_all ;;
  imports) imports ;;
  wine-tests) wine_tests ;;
  *) echo "usage: scripts/windows.sh build|test|imports" >&2; exit 2 ;;
esac
