#!/usr/bin/env bash
# Builds the source and binary packages twice with scripts/package.sh and
# checks them as Debian would: the two builds, made in other directories
# under another umask, time zone and locale, one without its tests, give the
# same .deb byte for byte; lintian finds nothing worse than a pedantic remark; the control
# fields, exactly the application's files below /usr with the right modes, a
# hardened and stripped program, a software center that finds the program
# once the package's files are in place; and the package's own tests
# (autopkgtest) pass on this machine with the package installed, which is
# purged afterwards.  Needs root, or sudo, for autopkgtest.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
here=$(dirname "$0")
source "$here/installed-files.sh"
name=raw-oder-jpg-loeschen

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

work=$(mktemp -d)
installed=
cleanup() {
    if [ -n "$installed" ]; then
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q "$name" >/dev/null ||
            echo "FAIL: could not purge $name" >&2
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# $1: the output directory; the rest: the environment the build runs in.
build() {
    local out=$1
    shift
    if ! (cd "$source_dir" && env "$@" bash scripts/package.sh "$out") >"$out.log" 2>&1; then
        tail -n 80 "$out.log" >&2
        echo "FAIL: scripts/package.sh into $out" >&2
        exit 1
    fi
}
start=$SECONDS
build "$work/a" TZ=UTC LC_ALL=C.UTF-8
# The second build starts at another second, so a time that leaks into the
# package shows too.  It leaves the tests out, as Debian's nocheck profile
# may only do when the binary package stays the same; that also spares
# building the tests twice.
(umask 0002 && build "$work/b" TZ=Pacific/Kiritimati LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 \
    DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=nocheck)
echo "two package builds: $((SECONDS - start)) s"

deb=$work/a/${name}_$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAIL: no $deb; built: $(ls "$work/a")" >&2; exit 1; }
changes=("$work"/a/*.changes)

for f in "$work"/a/*.deb "$work"/a/*.dsc "$work"/a/*.orig.tar.*; do
    if ! cmp -s "$f" "$work/b/${f##*/}"; then
        fail "${f##*/} differs between two builds"
        diff <(dpkg-deb -c "$f" 2>/dev/null) <(dpkg-deb -c "$work/b/${f##*/}" 2>/dev/null) >&2 || true
    fi
done

# The whole report is printed, so the log shows what lintian said even when
# nothing fails; informational and pedantic tags are advice.
lintian_out=$(lintian --pedantic -I --display-experimental --show-overrides "${changes[@]}" 2>&1) || true
echo "lintian --pedantic ${changes[*]##*/}:"
echo "$lintian_out"
grep -Eq '^[EW]: ' <<<"$lintian_out" && fail "lintian reports errors or warnings"

[ "$(dpkg-deb -f "$deb" Package)" = "$name" ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
depends=$(dpkg-deb -f "$deb" Depends)
mapfile -t names < <(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ *(.*//')
for needed in libglib2.0-bin libgtk2.0-0 libc6 fonts-liberation; do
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
cmp -s "$work/root/usr/share/doc/$name/copyright" "$source_dir/debian/copyright" ||
    fail "the packaged copyright is not debian/copyright"

program=$work/root/usr/bin/$name
# The program finds its launcher below the prefix it was built for; the
# compiler builds that path from pieces, so the build log tells it.
dirs=$(grep -o 'RJL_PRIVATE_LIBEXEC_DIR=[^ ]*' "$work/a.log" | sort -u)
[ "$dirs" = 'RJL_PRIVATE_LIBEXEC_DIR=\"/usr/libexec/'"$name"'\"' ] ||
    fail "the program looks for its launcher in ${dirs:-no directory the build log names}"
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

# The package's own tests on the installed package.  The null runner
# installs it on this very machine; it is purged again on the way out.
if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'ok installed'; then
    echo "note: $name was installed before; the tested build replaces it and is purged afterwards" >&2
fi
installed=yes
start=$SECONDS
status=0
"${as_root[@]}" autopkgtest "$deb" "$work"/a/*.dsc -- null >"$work/autopkgtest.log" 2>&1 || status=$?
sed -n '/@@@@ summary/,$p' "$work/autopkgtest.log"
# 0 is every test passed; 2 would be a test skipped, and none may be.
if [ "$status" -ne 0 ]; then
    cat "$work/autopkgtest.log" >&2
    fail "autopkgtest exited with $status"
fi
echo "autopkgtest: $((SECONDS - start)) s"

[ "$failures" -eq 0 ] || exit 1
echo "package $(basename "$deb") complete, reproducible, lintian-clean and tested installed"
