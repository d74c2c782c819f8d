#!/usr/bin/env bash
# Builds the dictionary file from its readable source: drops comment and empty
# lines, writes "|" as the delimiter byte 0x01, ends lines with CR LF and
# converts UTF-8 to code page 932. Any character the code page lacks fails the
# build; the output appears only when the whole conversion succeeded.
#
#   make_dictionary.sh SOURCE OUTPUT
set -euo pipefail
source_file="$1"
output="$2"
tmp="$output.tmp"
trap 'rm -f "$tmp"' EXIT
LC_ALL=C sed -e '/^#/d' -e '/^$/d' -e 's/|/\x01/g' -e 's/$/\r/' "$source_file" |
  iconv -f UTF-8 -t CP932 >"$tmp"
mv "$tmp" "$output"
