#!/usr/bin/env bash
# Turns a UTF-8 text source into a Windows text file: every line ended by
# CR LF, converted to code page 932 (plain ASCII stays as it is). A character
# the code page lacks fails the build; the output appears only when the whole
# conversion succeeded.
#
#   windows_text.sh SOURCE OUTPUT
set -euo pipefail
source_file="$1"
output="$2"
tmp="$output.tmp"
trap 'rm -f "$tmp"' EXIT
LC_ALL=C sed -e 's/$/\r/' "$source_file" | iconv -f UTF-8 -t CP932 >"$tmp"
mv "$tmp" "$output"
