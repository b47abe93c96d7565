#!/usr/bin/env bash
# Renders the committed PNG icons from their drawings.  16, 22 and 24 px come
# from the pixel-drawn versions, because the scalable drawing blurs there;
# 22 px is the 24 px drawing without its empty outer pixel ring.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")"
name=raw-oder-jpg-loeschen
mkdir -p png
rsvg-convert "$name-16.svg" -o png/16.png
rsvg-convert "$name-24.svg" -o png/24.png
convert png/24.png -crop 22x22+1+1 +repage -define png:exclude-chunks=date,time png/22.png
for size in 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$name.svg" -o "png/$size.png"
done
