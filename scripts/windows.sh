#!/usr/bin/env bash
# The Windows build and its test loop on a Linux machine: mingw-w64 i686 for
# the programs, Wine (reporting Windows XP, headless under Xvfb) to run them.
#
#   scripts/windows.sh build   libjpeg for the target, then both Windows trees
#   scripts/windows.sh test    build, a fresh Wine prefix, every test under Wine,
#                              and the import check of the shipped programs
#   scripts/windows.sh imports list what the shipped programs import from DLLs
# (wine-tests is test's second half, run inside its X display.)
#
# Folders below build/:
#   win32-deps/  libjpeg from Debian's source package, built once and kept
#   win32/       shipped programs, win32 thread model (imports Windows XP has)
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
export WINEDEBUG=-all
# No prompts to install Wine's .NET and HTML engines: nobody answers them.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Fetches Debian's libjpeg source package with the package tools and builds
# it as a static library for the target. Kept until build/win32-deps goes.
build_jpeg() {
  [ -f "$jpeg_prefix/lib/libjpeg.a" ] && return 0
  rm -rf "$deps" && mkdir -p "$deps/fetch"
  local try
  for try in 1 2 3 4 5; do
    (cd "$deps/fetch" && apt-get source --download-only libjpeg-turbo >/dev/null 2>&1) && break
    [ "$try" -eq 5 ] && { echo "windows: cannot fetch libjpeg-turbo sources" >&2; return 1; }
    sleep 10
  done
  (cd "$deps/fetch" && dpkg-source -x --no-check ./*.dsc "$deps/src" >/dev/null)
  cmake -S "$deps/src" -B "$deps/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$jpeg_prefix" \
    -DWITH_SIMD=0 -DENABLE_SHARED=0 -DWITH_TURBOJPEG=0 >/dev/null
  cmake --build "$deps/build" -j "$jobs" --target install >/dev/null
}

# configure_tree DIR THREADS [CMAKE_ARG]...
configure_tree() {
  local dir="$1" threads="$2"
  shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DTR_WIN32_THREADS="$threads" -DCMAKE_FIND_ROOT_PATH="$jpeg_prefix" "$@" >/dev/null
}

build() {
  build_jpeg
  configure_tree build/win32 win32 -DBUILD_TESTING=OFF
  cmake --build build/win32 -j "$jobs"
  configure_tree build/win32-test posix -DBUILD_TESTING=ON
  cmake --build build/win32-test -j "$jobs"
}

# A new prefix that reports Windows XP. Wine's first start is the slow part
# (about 20 s); every test then reuses the prefix.
make_prefix() {
  rm -rf "$WINEPREFIX"
  wineboot --init </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine' /v Version /d winxp /f </dev/null >/dev/null 2>&1
  # Xvfb runs no window manager: Wine would wait up to 2 s for one to hide
  # every framed window (the please-wait dialog among them) as it closes.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
  # The Japanese documents ask for the Japanese system font; IPAexGothic
  # (fonts-ipaexfont-gothic) stands in for it, as Wine has none of its own.
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS PGothic' /d IPAexGothic /f \
    </dev/null >/dev/null 2>&1
  wineserver -w
  local reported
  reported="$(wine cmd /c ver </dev/null 2>/dev/null | tr -d '\r' | grep -v '^$')"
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

test() {
  build
  check_imports
  # One X display for the whole Wine session: the prefix, its desktop
  # process and every test program share it.
  xvfb-run -a bash "$root/scripts/windows.sh" wine-tests
}

# Runs inside test's display: a fresh prefix, the test programs through
# CTest, then each shipped program once.
wine_tests() {
  trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
  make_prefix
  ctest --test-dir build/win32-test --output-on-failure -j "$jobs"
  local exe
  for exe in $(shipped_programs); do
    echo "windows: running $exe" >&2
    scripts/wine-run.sh "$exe" </dev/null
  done
}

case "${1:-}" in
  build | test | imports) "$1" ;;
  wine-tests) wine_tests ;;
  *) echo "usage: scripts/windows.sh build|test|imports" >&2; exit 2 ;;
esac
