#!/usr/bin/env bash
# Installs what the builds and tests need from Debian's packages, once.
# Idempotent: packages already present are not fetched again.
set -euo pipefail

native=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev
        libbenchmark-dev libjpeg-dev zlib1g-dev libbz2-dev bzip2 xz-utils)
windows=(g++-mingw-w64-i686 wine wine32:i386 xvfb xauth dpkg-dev imagemagick
         fonts-ipaexfont-gothic fonts-dejavu-core)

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

[ ${#missing[@]} -eq 0 ] && [ $need_update -eq 0 ] && exit 0

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
echo "prereqs: updating the package index" >&2
$SUDO apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "prereqs: installing ${missing[*]}" >&2
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
