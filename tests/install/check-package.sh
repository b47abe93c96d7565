#!/usr/bin/env bash
# Builds the Debian package with scripts/package.sh and checks it as Debian
# would: lintian finds nothing worse than a pedantic remark, the control
# fields, exactly the application's files below /usr with the right modes,
# hardened and stripped program, versions that agree with the changelogs and
# the metainfo, and a software center that finds the program once the
# package's files are in place.
set -euo pipefail
source_dir=$1
here=$(dirname "$0")
source "$here/installed-files.sh"
name=raw-oder-jpg-loeschen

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

# The whole report is printed, so the log shows what lintian said even when
# nothing fails; informational and pedantic tags are advice.
lintian_out=$(lintian --pedantic --display-experimental --show-overrides "$deb" 2>&1) || true
echo "lintian --pedantic $(basename "$deb"):"
echo "$lintian_out"
grep -Eq '^[EW]: ' <<<"$lintian_out" && fail "lintian reports errors or warnings"

[ "$(dpkg-deb -f "$deb" Package)" = "$name" ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
version=$(dpkg-deb -f "$deb" Version)
[[ $version == *-[1-9]* ]] || fail "version $version has no Debian revision"
upstream=${version%-*}
debian_changelog=$(dpkg-parsechangelog -l "$source_dir/packaging/changelog.Debian" -S Version)
[ "$debian_changelog" = "$version" ] || fail "changelog.Debian is at $debian_changelog, the package at $version"
head -1 "$source_dir/data/changelog" | grep -q "^$name $upstream " || fail "data/changelog does not begin with $upstream"
grep -q "<release version=\"$upstream\"" "$source_dir/data/$appstream_id.metainfo.xml" ||
    fail "the metainfo has no release entry for $upstream"

depends=$(dpkg-deb -f "$deb" Depends)
mapfile -t names < <(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ *(.*//')
for needed in 'libglib2.0-bin | xdg-utils' libgtk2.0-0 libc6; do
    printf '%s\n' "${names[@]}" | grep -qxF "$needed" || fail "Depends lacks $needed: $depends"
done
printf '%s\n' "${names[@]}" | grep -q -- '-dev$' && fail "Depends names a development package: $depends"

# Besides what every installation has, the package alone carries the Debian
# changelog and what lintian is told.
installed_files+=(share/doc/$name/changelog.Debian.gz share/lintian/overrides/$name)
listing=$(dpkg-deb -c "$deb")
check_file_set "$(awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' <<<"$listing")" usr
for f in "${executable_files[@]}"; do
    grep -Eq "^-rwxr-xr-x root/root .* \./usr/$f\$" <<<"$listing" || fail "$f not packaged as root-owned 0755"
done

dpkg-deb -x "$deb" "$work/root"
check_tree_contents "$work/root/usr" "$source_dir"

# The program looks for its launcher below the prefix it was configured for.
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$work/build/CMakeCache.txt")
[ "$prefix" = /usr ] || fail "the packaged program was configured for $prefix, the package installs to /usr"

program=$work/root/usr/bin/$name
# Read into variables first: grep -q stops early, and readelf killed by a
# broken pipe would fail the pipeline.
sections=$(readelf -S -W "$program")
dynamic=$(readelf -d -W "$program")
segments=$(readelf -l -W "$program")
symbols=$(readelf --dyn-syms -W "$program")
grep -q ' \.symtab ' <<<"$sections" && fail "program not stripped"
grep -q ' \.comment ' <<<"$sections" && fail "program keeps its .comment section"
grep -q 'FLAGS_1.* NOW' <<<"$dynamic" || fail "program not linked with -z now"
grep -q 'FLAGS_1.* PIE' <<<"$dynamic" || fail "program is not position independent"
grep -q GNU_RELRO <<<"$segments" || fail "program has no RELRO segment"
grep -Eq ' __[a-z]+_chk@' <<<"$symbols" || fail "program calls no fortified function"
grep -q ' __stack_chk_fail@' <<<"$symbols" || fail "program has no stack protector"

# What a software center sees once the package is installed: the system's
# metainfo and desktop entries are replaced by the package's in a private
# mount namespace, so the real system stays untouched.
if ! out=$(unshare --map-root-user --mount --propagation private sh -c '
        mount --bind "$1/usr/share/metainfo" /usr/share/metainfo &&
        mount --bind "$1/usr/share/applications" /usr/share/applications &&
        appstreamcli get --no-cache --cachepath "$2" "$3"' sh "$work/root" "$work/appstream-cache" "$appstream_id" 2>&1); then
    fail "appstreamcli get $appstream_id after installing: $out"
elif ! grep -q '^Name: RAW oder JPG löschen$' <<<"$out"; then
    fail "a software center shows: $out"
fi
[ "$failures" -eq 0 ] || exit 1
echo "package $(basename "$deb") complete"
