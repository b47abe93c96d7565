# Sourced by the install checks: the files the program installs, relative to
# its prefix, and the ones that must be executable.
icon=raw-oder-jpg-loeschen
icon_sizes=(16 22 24 32 48 64 128 256)
appstream_id=example.c_seed_4872b872.raw_oder_jpg_loeschen
man_pages=(share/man/man1/raw-oder-jpg-loeschen.1.gz share/man/de/man1/raw-oder-jpg-loeschen.1.gz)
installed_files=(
    bin/raw-oder-jpg-loeschen
    libexec/raw-oder-jpg-loeschen/open
    share/applications/raw-oder-jpg-loeschen.desktop
    "share/metainfo/$appstream_id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$icon.svg"
    "${man_pages[@]}"
    share/doc/raw-oder-jpg-loeschen/copyright
    share/doc/raw-oder-jpg-loeschen/changelog.gz
)
for size in "${icon_sizes[@]}"; do
    installed_files+=("share/icons/hicolor/${size}x${size}/apps/$icon.png")
done
executable_files=(bin/raw-oder-jpg-loeschen libexec/raw-oder-jpg-loeschen/open)

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Compares the files found under a tree (one path a line, relative to it)
# with the expected ones below the given prefix.
check_file_set() {
    local found=$1 prefix=$2 expected
    expected=$(printf '%s\n' "${installed_files[@]/#/$prefix/}" | sort)
    if ! diff_out=$(diff <(echo "$expected") <(sort <<<"$found")); then
        fail "installed files differ from the expected set (< missing, > unexpected):"$'\n'"$diff_out"
    fi
}

# Checks an unpacked or installed tree: launcher as written, desktop entry
# valid and pointing at the installed program and icon, icons of their
# nominal size, man page rendering without a warning.
check_tree_contents() {
    local root=$1 source_dir=$2 entry out
    for f in "${executable_files[@]}"; do
        [ -x "$root/$f" ] || fail "$f is not executable"
    done
    cmp -s "$root/libexec/raw-oder-jpg-loeschen/open" "$source_dir/data/open" ||
        fail "installed launcher differs from data/open"

    entry=$root/share/applications/raw-oder-jpg-loeschen.desktop
    if ! out=$(desktop-file-validate "$entry" 2>&1) || [ -n "$out" ]; then
        fail "desktop-file-validate: $out"
    fi
    grep -qx 'Name=RAW oder JPG löschen' "$entry" || fail "desktop entry: wrong Name"
    grep -qx "Icon=$icon" "$entry" || fail "desktop entry: Icon is not the installed icon's name"
    grep -qx 'Exec=raw-oder-jpg-loeschen' "$entry" || fail "desktop entry: Exec is not the installed program"
    grep -q '^Categories=.*Photography;' "$entry" || fail "desktop entry: not in Photography"
    ! grep -q '^MimeType=' "$entry" || fail "desktop entry claims file types"

    for size in "${icon_sizes[@]}"; do
        out=$(file -b "$root/share/icons/hicolor/${size}x${size}/apps/$icon.png")
        [[ $out == "PNG image data, $size x $size,"* ]] || fail "icon for ${size}x$size is: $out"
    done
    rsvg-convert -w 48 -h 48 "$root/share/icons/hicolor/scalable/apps/$icon.svg" >/dev/null ||
        fail "scalable icon does not render"

    # mandoc's STYLE level only asks for shorter source lines.
    for page in "${man_pages[@]}"; do
        if ! out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/$page" 2>&1 >/dev/null) ||
            [ -n "$out" ]; then
            fail "man page $page: $out"
        fi
        if ! out=$(mandoc -Tlint -W warning "$root/$page" 2>&1) || [ -n "$out" ]; then
            fail "mandoc -Tlint $page: $out"
        fi
    done
    zcat "$root/${man_pages[0]}" | grep >/dev/null '^\.SH SAFETY' || fail "the English man page is not the default one"
    zcat "$root/${man_pages[1]}" | grep >/dev/null '^\.SH SICHERHEIT' || fail "the German man page is not under de/"

    local metainfo=$root/share/metainfo/$appstream_id.metainfo.xml
    if ! out=$(appstreamcli validate --no-net "$metainfo" 2>&1); then
        fail "appstreamcli validate: $out"
    fi
    grep -q "<launchable type=\"desktop-id\">${entry##*/}</launchable>" "$metainfo" ||
        fail "metainfo does not launch the installed desktop entry"
    grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
        "$root/share/doc/raw-oder-jpg-loeschen/copyright" || fail "copyright is not machine-readable"
}
