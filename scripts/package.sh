#!/usr/bin/env bash
# Builds the Debian package of the program into build-package/ (or $1) and
# prints the path of the .deb.  Install it with: sudo apt install ./<that path>
# The build dependencies come from scripts/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build-package}"

# The man pages' date comes from the last commit, so the same sources give
# the same package.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && commit_time=$(git log -1 --format=%ct 2>/dev/null); then
    export SOURCE_DATE_EPOCH="$commit_time"
fi

# The compiler and linker flags Debian builds its packages with, bindnow
# included.  CMake has no place for preprocessor flags of their own, so they
# go with the compiler's.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

# The prefix is compiled into the program (where the viewer launcher lives),
# so the package is configured for /usr, where it installs.
cmake -S . -B "$build_dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX=/usr \
    "-DCMAKE_CXX_FLAGS=$cxxflags" \
    "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" \
    -DRJL_BUILD_TESTS=OFF \
    -DRJL_BUILD_BENCHMARKS=OFF \
    -DRJL_SANITIZE=OFF
cmake --build "$build_dir"
rm -f "$build_dir"/*.deb
(cd "$build_dir" && cpack -G DEB)
ls "$build_dir"/*.deb
