#!/usr/bin/env bash
# Builds the program into build/ (or $2), starts it under a headless X
# server at 96 dpi, chooses the JPG and the RAW directory of a picture folder
# in a home directory through the folder chooser, shows the delete list and
# photographs the window into docs/screenshot.png (or $1).
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-docs/screenshot.png}")"
build_dir="${2:-build}"
bash scripts/build.sh "$build_dir"
mkdir -p "$(dirname "$out")"
# The window shows full paths, so the folder is where a photographer keeps
# one.  A private mount namespace lays an empty /home over the real one for
# the length of the photograph: no real home directory is read or written.
RJL_BILDSCHIRMFOTO="$out" RJL_BILDSCHIRMFOTO_ORDNER="/home/anna/Bilder/2024-06 Toskana" \
    unshare --map-root-user --mount sh -c 'mount -t tmpfs -o mode=0755 tmpfs /home && exec "$@"' sh \
    bash tests/gui/mit-xvfb.sh --dpi 96 "./$build_dir/tests/e2e_bildschirmfoto"
echo "wrote $out"
