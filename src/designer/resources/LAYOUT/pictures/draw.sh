#!/usr/bin/env bash
# Draws the five 48 x 48 pictures of the Report Settings button bar (ImageMagick 6): page set-up,
# printer, grid, styles and report. 8-bit RGBA without gamma or text; the printer interlaced; all
# but the styles picture with a white bKGD. A test builds resource LAYOUT 137 from them.
set -euo pipefail
cd "$(dirname "$0")"
keep="-define png:color-type=6 -define png:bit-depth=8"
plain="-define png:exclude-chunks=gAMA,cHRM,date,iCCP,sRGB,tIME,zTXt,tEXt,iTXt,vpAg,oFFs,pHYs,eXIf"
noBackground="-define png:exclude-chunks=bKGD,gAMA,cHRM,date,iCCP,sRGB,tIME,zTXt,tEXt,iTXt,vpAg,oFFs,pHYs,eXIf"

convert -size 48x48 xc:none -stroke '#3c4650' -strokewidth 1.5 -fill white \
  -draw "path 'M 9.5,4.5 L 31.5,4.5 L 39.5,12.5 L 39.5,43.5 L 9.5,43.5 Z'" \
  -fill '#d8dde3' -draw "path 'M 31.5,4.5 L 31.5,12.5 L 39.5,12.5 Z'" \
  -stroke '#2f7bd6' -strokewidth 1 -fill none -draw "stroke-dasharray 2 2 line 15,5 15,43" \
  -draw "stroke-dasharray 2 2 line 34,13 34,43" -draw "stroke-dasharray 2 2 line 10,10 30,10" \
  -draw "stroke-dasharray 2 2 line 10,38 39,38" \
  -stroke none -fill '#9aa5b1' -draw "rectangle 18,16 31,17" -draw "rectangle 18,21 31,22" -draw "rectangle 18,26 28,27" \
  -background white $keep $plain page0.png

convert -size 48x48 xc:none -stroke '#4a525a' -strokewidth 1.5 -fill white -draw "rectangle 13.5,5.5 34.5,20.5" \
  -fill '#7d8994' -draw "roundrectangle 5.5,18.5 42.5,36.5 3,3" \
  -fill '#5b6670' -draw "rectangle 11.5,30.5 36.5,36.5" \
  -fill white -draw "rectangle 13.5,32.5 34.5,44.5" \
  -stroke none -fill '#5fd35f' -draw "circle 37,23 38.5,23" \
  -fill '#9aa5b1' -draw "rectangle 17,36 31,37" -draw "rectangle 17,40 27,41" -draw "rectangle 17,10 30,11" \
  -draw "rectangle 17,14 27,15" \
  -background white -interlace PNG $keep $plain page1.png

convert -size 48x48 xc:none -stroke '#3c4650' -strokewidth 1.5 -fill white -draw "rectangle 6.5,6.5 41.5,41.5" \
  -stroke '#9ec3ee' -strokewidth 1 -draw "line 13,7 13,41" -draw "line 20,7 20,41" -draw "line 27,7 27,41" \
  -draw "line 34,7 34,41" -draw "line 7,13 41,13" -draw "line 7,20 41,20" -draw "line 7,27 41,27" -draw "line 7,34 41,34" \
  -stroke '#2f7bd6' -strokewidth 1.5 -fill '#2f7bd680' -draw "rectangle 13.5,20.5 27.5,34.5" \
  -background white $keep $plain page2.png

convert -size 48x48 xc:none -stroke '#3c4650' -strokewidth 1.2 \
  -fill '#e0463c' -draw "roundrectangle 4.5,22.5 18.5,43.5 2,2" \
  -fill '#f2b233' -draw "roundrectangle 17.5,22.5 31.5,43.5 2,2" \
  -fill '#2f7bd6' -draw "roundrectangle 30.5,22.5 44.5,43.5 2,2" \
  -stroke none -fill '#3c4650' -font Liberation-Sans-Bold -pointsize 22 -draw "text 10,19 'Aa'" \
  $keep $noBackground page3.png

convert -size 48x48 xc:none -stroke '#3c4650' -strokewidth 1.5 -fill white -draw "rectangle 8.5,3.5 39.5,44.5" \
  -stroke none -fill '#2f7bd6' -draw "rectangle 10,5 38,11" \
  -fill '#9aa5b1' -draw "rectangle 12,16 22,17" -draw "rectangle 25,16 36,17" -draw "rectangle 12,21 22,22" \
  -draw "rectangle 25,21 36,22" -draw "rectangle 12,26 22,27" -draw "rectangle 25,26 36,27" -draw "rectangle 12,31 22,32" \
  -draw "rectangle 25,31 36,32" -fill '#3c4650' -draw "rectangle 25,37 36,39" \
  -background white $keep $plain page4.png
