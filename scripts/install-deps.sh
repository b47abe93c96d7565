#!/usr/bin/env bash
# Installs every system package the build, the program and the tests need,
# and the locales the name-comparison tests run under: German, and Turkish,
# whose dotted capital I upper-cases differently from every other language.
# Safe to run again: nothing is fetched when everything is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    libgtk2.0-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool x11-utils imagemagick librsvg2-bin libxtst-dev
    fonts-liberation
    locales
    clang libclang-rt-14-dev llvm
    valgrind
    desktop-file-utils dpkg-dev file xdg-utils man-db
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
