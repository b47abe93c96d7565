#!/usr/bin/env bash
# One release, told the same everywhere: the program's version in CMake, the
# newest entry of its own changelog, the metainfo's newest release and the
# Debian changelog agree on version and date.  The copyright files agree
# with each other and with the licence the metainfo names for itself.
set -euo pipefail
source_dir=$1
cd "$source_dir"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
metainfo=$(ls data/*.metainfo.xml)

cmake_version=$(sed -n 's/^project([^ ]* VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)
read -r _ own_version own_date < <(head -n 1 data/changelog)
own_date=${own_date#(}
own_date=${own_date%)}
release=$(grep -m 1 '<release ' "$metainfo")
meta_version=$(sed -n 's/.* version="\([^"]*\)".*/\1/p' <<<"$release")
meta_date=$(sed -n 's/.* date="\([^"]*\)".*/\1/p' <<<"$release")
debian_version=$(dpkg-parsechangelog -l debian/changelog -S Version)
debian_date=$(date -u -d "@$(dpkg-parsechangelog -l debian/changelog -S Timestamp)" +%F)

[[ $debian_version =~ ^[^-]+-[1-9][0-9]*$ ]] || fail "Debian version $debian_version has no revision"
for v in "CMake:$cmake_version" "metainfo:$meta_version" "debian/changelog:${debian_version%-*}"; do
    [ "${v#*:}" = "$own_version" ] || fail "${v%%:*} is at ${v#*:}, data/changelog at $own_version"
done
for d in "metainfo:$meta_date" "debian/changelog:$debian_date"; do
    [ "${d#*:}" = "$own_date" ] || fail "${d%%:*} dates the release ${d#*:}, data/changelog $own_date"
done

# The package's copyright is the program's, plus a stanza for debian/.
without_debian=$(awk -v RS= -v ORS='\n\n' '!/^Files: debian\/\*\n/' debian/copyright)
[ "$without_debian" = "$(awk -v RS= -v ORS='\n\n' 1 data/copyright)" ] ||
    fail "debian/copyright, its debian/* stanza aside, differs from data/copyright"
grep -q '^Files: debian/\*$' debian/copyright || fail "debian/copyright has no stanza for debian/*"
metadata_license=$(sed -n 's:.*<metadata_license>\(.*\)</metadata_license>.*:\1:p' "$metainfo")
for c in data/copyright debian/copyright; do
    stanza=$(awk -v RS= -v f="$metainfo" '$0 ~ "(^|\n)Files:.*" f' "$c")
    license=$(sed -n 's/^License: //p' <<<"$stanza")
    [ "$license" = "$metadata_license" ] ||
        fail "$c licenses $metainfo as '${license:-nothing}', the metainfo says $metadata_license"
    grep -q "^License: $metadata_license\$" <(awk -v RS= '!/^Files:/' "$c") ||
        fail "$c has no text of the $metadata_license licence"
done
[ "$failures" -eq 0 ] || exit 1
echo "release $own_version of $own_date told alike everywhere"
