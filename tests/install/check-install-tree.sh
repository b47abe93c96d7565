#!/usr/bin/env bash
# Installs the build tree into a staging directory and checks that exactly
# the desktop application's files arrive below the prefix, in working order.
# DESTDIR catches files installed to absolute paths outside the prefix too.
set -euo pipefail
build_dir=$1
source_dir=$2
here=$(dirname "$0")
source "$here/installed-files.sh"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=/opt/rjl-staging
DESTDIR=$stage cmake --install "$build_dir" --prefix "$prefix" >/dev/null

check_file_set "$(cd "$stage" && find . \( -type f -o -type l \) -printf '%P\n')" "${prefix#/}"
check_tree_contents "$stage$prefix" "$source_dir"
[ "$failures" -eq 0 ] || exit 1
echo "installed tree complete"
