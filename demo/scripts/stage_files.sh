#!/usr/bin/env bash
# Makes FOLDER afresh holding copies of the FILEs (under their own names) and
# nothing else, every copy with the last-write time EPOCH, so that a package
# made from the folder does not depend on when or where the files were built.
# Two FILEs of one name fail.
#
#   stage_files.sh FOLDER EPOCH FILE...
set -euo pipefail
folder="$1"
epoch="$2"
shift 2
rm -rf "$folder"
mkdir -p "$folder"
for file in "$@"; do
  name="$(basename "$file")"
  if [ -e "$folder/$name" ]; then
    echo "stage_files: two files named $name" >&2
    exit 1
  fi
  cp -- "$file" "$folder/$name"
  touch -d "@$epoch" "$folder/$name"
done
