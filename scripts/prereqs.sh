#!/usr/bin/env bash
# Installs what the builds and tests need from Debian's packages, once, and
# generates the locales the Windows tests run Wine in. Idempotent: packages
# and locales already present are not made again.
set -euo pipefail

native=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev
        libbenchmark-dev libjpeg-dev zlib1g-dev libbz2-dev bzip2 xz-utils)
windows=(g++-mingw-w64-i686 wine wine32:i386 xvfb xauth dpkg-dev imagemagick fonts-ipaexfont-gothic fonts-dejavu-core locales)

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

missing=()
for p in "${native[@]}" "${windows[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "prereqs: installing ${missing[*]}" >&2
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  # The cross build compiles libjpeg from Debian's source package: enable deb-src.
  for f in /etc/apt/sources.list.d/debian.sources; do
    [ -f "$f" ] && ! grep -q '^Types: deb deb-src' "$f" && $SUDO sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
  done
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The language tests run Wine in an English and a Japanese Unix locale. Wine
# takes the system locale identifier from the locale's name alone, but reads
# host file names in the locale's character set: without the locale itself a
# Japanese file name comes out garbled (and every shell warns that it cannot
# set the locale).
for l in en_US ja_JP; do
  locale -a | grep -qix "$l\.utf-\?8" && continue
  echo "prereqs: generating the locale $l.UTF-8" >&2
  $SUDO localedef -i "$l" -c -f UTF-8 -A /usr/share/locale/locale.alias "$l.UTF-8"
done
