#!/usr/bin/env bash
# Builds the Debian source and binary packages of the last commit (HEAD) and
# leaves them in the directory given as $1, or in a new temporary directory
# whose path it prints last.
#   bash scripts/package.sh [OUTPUT_DIR]
# The upstream tarball is the commit without debian/, as git archive makes
# it; the build runs in a temporary copy, so nothing is written beside the
# clone.  The build dependencies: sudo apt-get build-dep ./
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -gt 0 ]; then
    mkdir -p "$1"
    out=$(cd "$1" && pwd)
else
    out=$(mktemp -d)
fi

name=$(dpkg-parsechangelog -S Source)
version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
git diff --quiet HEAD -- || echo "package.sh: uncommitted changes are not packaged; it builds HEAD" >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=$work/$name-$upstream

git archive --format=tar --prefix="$name-$upstream/" HEAD -- . ':(exclude)debian' |
    gzip -9 -n >"$work/${name}_$upstream.orig.tar.gz"
tar -xzf "$work/${name}_$upstream.orig.tar.gz" -C "$work"
git archive --format=tar HEAD debian | tar -x -C "$src"

# Both processors (or what the caller chose) for compiling and the tests.
if [[ ${DEB_BUILD_OPTIONS:-} != *parallel=* ]]; then
    export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)"
fi
(cd "$src" && dpkg-buildpackage -us -uc)

rm -rf "$src"
cp -p "$work"/* "$out"/
ls "$out"/*.changes >/dev/null
echo "$out"
