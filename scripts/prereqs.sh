#!/usr/bin/env bash
# Installs what the builds and tests need from Debian's packages, once, and
# generates the locales the Windows tests run Wine in. Idempotent: packages
# and locales already present are not made again.
set -euo pipefail

native=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev
        libbenchmark-dev libjpeg-dev zlib1g-dev libbz2-dev bzip2 xz-utils)
windows=(g++-mingw-w64-i686 wine wine32:i386 xvfb xauth dpkg-dev imagemagick
         fonts-ipaexfont-gothic fonts-dejavu-core locales)

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

missing=()
for p in "${native[@]}" "${windows[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

# The cross build compiles libjpeg from Debian's source package: apt needs
# deb-src entries and an index that has them.
need_update=0
for f in /etc/apt/sources.list.d/debian.sources; do
  if [ -f "$f" ] && ! grep -q '^Types: deb deb-src' "$f"; then
    $SUDO sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
    need_update=1
  fi
done
apt-get source --print-uris libjpeg-turbo >/dev/null 2>&1 || need_update=1

if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  echo "prereqs: updating the package index" >&2
  $SUDO apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    echo "prereqs: installing ${missing[*]}" >&2
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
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
