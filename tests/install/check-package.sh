#!/usr/bin/env bash
# Builds the Debian package with scripts/package.sh and checks its control
# fields and contents: exactly the application's files below /usr, the right
# modes, dependencies derived from the libraries plus xdg-utils, and the
# launcher where the packaged program looks for it.
set -euo pipefail
source_dir=$1
here=$(dirname "$0")
source "$here/installed-files.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! bash "$source_dir/scripts/package.sh" "$work/build" >"$work/log" 2>&1; then
    cat "$work/log" >&2
    echo "FAIL: scripts/package.sh" >&2
    exit 1
fi
debs=("$work"/build/*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: expected one .deb, got: ${debs[*]}" >&2
    exit 1
fi
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = raw-oder-jpg-loeschen ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
depends=$(dpkg-deb -f "$deb" Depends)
mapfile -t names < <(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for needed in xdg-utils libgtk2.0-0 libc6; do
    printf '%s\n' "${names[@]}" | grep -qx "$needed" || fail "Depends lacks $needed: $depends"
done
printf '%s\n' "${names[@]}" | grep -q -- '-dev$' && fail "Depends names a development package: $depends"

listing=$(dpkg-deb -c "$deb")
check_file_set "$(awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' <<<"$listing")" usr
for f in "${executable_files[@]}"; do
    grep -Eq "^-rwxr-xr-x root/root .* \./usr/$f\$" <<<"$listing" || fail "$f not packaged as root-owned 0755"
done

dpkg-deb -x "$deb" "$work/root"
check_tree_contents "$work/root/usr" "$source_dir"
# The compiler may build the directory's name from immediate operands, so
# the packaged binary need not hold it as one string; the compile commands do.
looks_in=$(grep -o 'RJL_PRIVATE_LIBEXEC_DIR=[^ ]*' "$work/build/compile_commands.json" | tr -d '\\"' | sort -u)
[ "$looks_in" = RJL_PRIVATE_LIBEXEC_DIR=/usr/libexec/raw-oder-jpg-loeschen ] ||
    fail "the packaged program looks for the launcher elsewhere than the package puts it: $looks_in"
[ "$failures" -eq 0 ] || exit 1
echo "package $(basename "$deb") complete"
