#!/usr/bin/env bash
# Draws the wizard window's picture (574 x 363, the window's client size) as a
# baseline JFIF file with ImageMagick: a dark blue backdrop with a faint frame
# where the text page docks, the product's shield and name on the right, a
# band at the bottom for the version label, and the silver-captioned buttons
# in front of dark ground. The language's texts come from a small UTF-8 file
# of key=value lines (font, subtitle, action, tagline).
#
#   make_picture.sh TEXTS OUTPUT.jpg
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 TEXTS OUTPUT.jpg" >&2; exit 2; }
texts=$1
output=$2

latin=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
latin_bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
japanese=/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf

text() {
  local value
  value=$(sed -n "s/^$1=//p" "$texts")
  [ -n "$value" ] || { echo "$0: $texts has no $1" >&2; exit 1; }
  printf '%s' "$value"
}

case "$(text font)" in
  latin) font=$latin ;;
  japanese) font=$japanese ;;
  *) echo "$0: unknown font in $texts" >&2; exit 1 ;;
esac
for f in "$latin" "$latin_bold" "$font"; do
  [ -f "$f" ] || { echo "$0: font $f is missing" >&2; exit 1; }
done

shield='M 430,70 L 468,81 L 468,116 C 468,142 448,159 430,167 C 412,159 392,142 392,116 L 392,81 Z'
convert -size 574x363 gradient:'#172b50-#070f1d' \
  \( -size 640x640 radial-gradient:'#3d6299-none' \) -geometry +110-202 -compose over -composite \
  -fill none -stroke '#8fa8d022' -strokewidth 1 \
  -draw 'circle 430,118 430,40' -draw 'circle 430,118 430,18' -draw 'circle 430,118 430,-6' \
  -stroke none -fill '#ffffff0d' -draw 'roundrectangle 16,24 280,328 4,4' \
  -fill none -stroke '#8fa8d040' -draw 'roundrectangle 16,24 280,328 4,4' \
  -stroke none -fill '#050b16d0' -draw 'rectangle 0,338 573,362' \
  -stroke '#6e82a7' -draw 'line 0,337 573,337' \
  -stroke none -fill '#2b4a7e' -draw "path '$shield'" \
  -fill none -stroke '#c9d3e4' -strokewidth 3 -draw "path '$shield'" \
  -stroke '#e8eef8' -strokewidth 6 \
  -draw 'line 417,97 417,136' -draw 'line 443,97 443,136' -draw 'line 417,116 443,116' \
  -stroke none -gravity north \
  -font "$latin" -pointsize 11 -fill '#a9b6cc' -annotate +143+30 'K E L S A R I N' \
  -font "$latin_bold" -pointsize 22 -fill white -annotate +143+184 'Halvane Enterprise' \
  -font "$font" -pointsize 15 -fill '#c9d3e4' -annotate +143+216 "$(text subtitle)" \
  -fill '#86aee6' -annotate +143+239 "$(text action)" \
  -pointsize 10 -fill '#8d9bb3' -annotate +143+272 "$(text tagline)" \
  -gravity southeast -font "$latin" -pointsize 9 -fill '#6f7d95' \
  -annotate +12+7 'Copyright © Kelsarin' \
  -strip -interlace none -sampling-factor 2x2 -quality 90 "jpeg:$output"
