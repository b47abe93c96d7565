#!/usr/bin/env bash
# Installs every system package the build, the program and the tests need,
# and the locales the name-comparison tests run under: German, and Turkish,
# whose dotted capital I upper-cases differently from every other language.
# Safe to run again: nothing is fetched when everything is already there.
set -euo pipefail

packages=(
    # build
    build-essential cmake ninja-build pkg-config libgtk2.0-dev
    # the viewer launcher hands files to gio
    libglib2.0-bin
    # tests: unit tests, locales, the window under Xvfb driven with XTEST and
    # xdotool, its font, icons rendered and checked
    libgtest-dev libgmock-dev locales
    xvfb xdotool libxtst-dev fonts-liberation librsvg2-bin file
    # the window read as a screen reader reads it: GTK 2's accessibility
    # modules (gail, atk-bridge), the accessibility bus and its registry, a
    # private session bus to start them from, and the client library
    libgail-common libatk-adaptor at-spi2-core dbus-daemon libatspi2.0-dev
    # memory cards swapped under one mount point: exFAT and FAT images served
    # through FUSE (fuse3 brings fusermount and fusermount3 and stands in for
    # fuse, which exfat-fuse and fusefat ask for), and the tools that format
    # them
    exfat-fuse exfatprogs fusefat dosfstools fuse3
    # the screenshot (ImageMagick's import)
    imagemagick
    # fuzz targets and their sanitizer runtime; llvm-symbolizer for readable
    # stacks in their reports
    clang libclang-rt-dev llvm
    # the installed tree and the Debian package, and what Debian checks them with
    desktop-file-utils dpkg-dev man-db mandoc lintian appstream
)

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$p")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    "${as_root[@]}" apt-get update
    "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

for loc in de_DE tr_TR; do
    if ! locale -a 2>/dev/null | grep -qix "$loc.utf8"; then
        "${as_root[@]}" localedef -i "$loc" -f UTF-8 "$loc.UTF-8"
    fi
done
