#!/usr/bin/env bash
# Installs what the builds and tests need from Debian's packages, once.
# Idempotent: packages already present are not fetched again.
set -euo pipefail

native=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev
        libbenchmark-dev libjpeg-dev zlib1g-dev libbz2-dev bzip2 xz-utils)
windows=(g++-mingw-w64-i686 wine wine32:i386 xvfb xauth dpkg-dev imagemagick fonts-ipaexfont-gothic fonts-dejavu-core)

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

missing=()
for p in "${native[@]}" "${windows[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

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
