#!/usr/bin/env bash
# Installs what a stage of the build needs from Debian's packages, once, and
# generates the locales the tests run in. Idempotent: packages and locales
# already present are not made again.
#
#   scripts/prereqs.sh [native|fuzz|windows]...   (default: all three)
set -euo pipefail

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(native fuzz windows)

packages=()
needs_sources=0
for group in "${groups[@]}"; do
  case "$group" in
    native)
      packages+=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev libjpeg-dev
                 zlib1g-dev libbz2-dev bzip2 xz-utils imagemagick locales) ;;
    fuzz)
      packages+=(cmake ninja-build clang libclang-rt-14-dev libjpeg-dev locales) ;;
    windows)
      # The cross build also builds the native package tool it packs with
      # (its configure step looks for the native libjpeg too). The setup
      # program's tests drive it as a user would: xdotool clicks and types,
      # xwininfo finds its windows, ImageMagick's import takes pictures.
      # A signed setup program is tested too: openssl makes a throw-away
      # certificate, osslsigncode signs and verifies.
      packages+=(cmake ninja-build g++ libjpeg-dev g++-mingw-w64-i686 wine wine32:i386 xvfb xauth
                 dpkg-dev imagemagick fonts-ipaexfont-gothic fonts-dejavu-core libgtest-dev locales
                 xdotool x11-utils openssl osslsigncode)
      needs_sources=1 ;;
    *) echo "prereqs: unknown group '$group' (native, fuzz, windows)" >&2; exit 2 ;;
  esac
done

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

# The cross build compiles libjpeg from Debian's source package: apt needs
# deb-src entries (added here to the system's Debian sources) and an index
# that has them.
need_update=0
if [ $needs_sources -eq 1 ]; then
  for f in /etc/apt/sources.list.d/debian.sources; do
    if [ -f "$f" ] && ! grep -q '^Types: deb deb-src' "$f"; then
      $SUDO sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
      need_update=1
    fi
  done
  apt-get source --print-uris libjpeg-turbo >/dev/null 2>&1 || need_update=1
fi

if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  echo "prereqs: updating the package index" >&2
  $SUDO apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    echo "prereqs: installing ${missing[*]}" >&2
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
fi

# The language tests run in an English and a Japanese Unix locale. Wine
# takes the system locale identifier from the locale's name alone, but reads
# host file names in the locale's character set: without the locale itself a
# Japanese file name comes out garbled (and every shell warns that it cannot
# set the locale).
for l in en_US ja_JP; do
  locale -a | grep -qix "$l\.utf-\?8" && continue
  echo "prereqs: generating the locale $l.UTF-8" >&2
  $SUDO localedef -i "$l" -c -f UTF-8 -A /usr/share/locale/locale.alias "$l.UTF-8"
done
