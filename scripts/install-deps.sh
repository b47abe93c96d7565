#!/usr/bin/env bash
# Installs the system packages a purpose needs:
#   bash scripts/install-deps.sh run    building and running the program
#   bash scripts/install-deps.sh test   that, and everything the tests, the
#                                       benchmarks, the fuzz targets and the
#                                       Debian package need (the default)
# For the tests it also generates the locales the name-comparison tests run
# under: German, and Turkish, whose dotted capital I upper-cases differently
# from every other language.  The program itself needs no locale of its own.
# Safe to run again: nothing is fetched when everything is already there.
set -euo pipefail

purpose=${1:-test}

run_packages=(
    # a compiler and CMake with Ninja; pkg-config finds GTK 2
    g++ cmake ninja-build pkg-config libgtk2.0-dev
    # the viewer launcher hands files to gio
    libglib2.0-bin
    # Liberation Sans, drawn in the metrics of Arial, which the window was
    # laid out for; the fallback a fresh system has (DejaVu Sans) is wider
    # and cuts captions off
    fonts-liberation
)

test_packages=(
    # unit tests and the locales they compare names under
    libgtest-dev libgmock-dev locales
    # the window under Xvfb driven with XTEST and xdotool, icons rendered
    # and checked
    xvfb xauth xdotool libxtst-dev librsvg2-bin file
    # files moved to the desktop's trash and restored from it with gio, on a
    # private session bus
    gvfs dbus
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
    # the installed tree and what Debian checks it with
    desktop-file-utils man-db mandoc appstream
    # the Debian package: built from its source package, checked by lintian,
    # its installed form tested by autopkgtest
    build-essential debhelper fakeroot lintian autopkgtest
)

case $purpose in
    run) packages=("${run_packages[@]}") ;;
    test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
    *)
        echo "usage: $0 [run|test]" >&2
        exit 2
        ;;
esac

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

if [ "$purpose" = test ]; then
    for loc in de_DE tr_TR; do
        if ! locale -a 2>/dev/null | grep -qix "$loc.utf8"; then
            "${as_root[@]}" localedef -i "$loc" -f UTF-8 "$loc.UTF-8"
        fi
    done
fi
