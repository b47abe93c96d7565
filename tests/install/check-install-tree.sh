#!/usr/bin/env bash
# Installs the build tree into a staging directory, as the README says a
# staging install is done (DESTDIR, the prefix the build was configured
# for), and checks that exactly the desktop application's files arrive below
# that prefix, in working order.  DESTDIR catches files installed to absolute
# paths outside the prefix too.
set -euo pipefail
build_dir=$1
source_dir=$2
here=$(dirname "$0")
source "$here/installed-files.sh"

prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build_dir/CMakeCache.txt")
[[ $prefix == /* ]] || { echo "FAIL: no absolute install prefix in $build_dir/CMakeCache.txt" >&2; exit 1; }
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build_dir" >/dev/null

check_file_set "$(cd "$stage" && find . \( -type f -o -type l \) -printf '%P\n')" "${prefix#/}"
check_tree_contents "$stage$prefix" "$source_dir"
[ "$failures" -eq 0 ] || exit 1
echo "installed tree complete"
