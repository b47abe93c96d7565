#!/usr/bin/env bash
# Builds the program, starts it under a headless X server at 96 dpi, chooses
# a JPG and a RAW directory of generated sample files through the folder
# chooser, shows the delete list and photographs the window into
# docs/screenshot.png (or $1).
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-docs/screenshot.png}")"
bash scripts/build.sh build
mkdir -p "$(dirname "$out")"
RJL_BILDSCHIRMFOTO="$out" bash tests/gui/mit-xvfb.sh --dpi 96 ./build/tests/e2e_bildschirmfoto
echo "wrote $out"
