#!/usr/bin/env python3
"""The dry run's job in the leanest plain Python, for the benchmark's
comparison: what a photographer's own script would do that knows its way
around Python.

Each directory is read once with os.scandir. A directory is told from a
file by the type its entry carries, without a system call; only a link
(examined through its target, as the program does; a dangling one is left
out) or an entry of unknown type costs one. The JPG side's base names (up
to the first period) go into one set, upper-cased: every picture there is a
partner, also the ones the digit filter keeps out of the JPG list and the
formats the program counts as partners only. The raw files whose base name
is not in that set are printed, grouped by base name in the locale's order,
each group in the order the directory gave; it refuses as the program does
when more than half of the raw files would go.

    python3 bench/probelauf_schlank.py JPG-DIR RAW-DIR
"""
import locale
import os
import stat
import sys

JPG = tuple("." + e for e in "jpg jpeg hif heic heif jpe jfif tif tiff avif jxl".split())
RAW = tuple("." + e.lower() for e in
            "CR3 CR2 DNG ARW RAF NEF DRF RAW PEF 3FR DCR DCS KDC MEW MDC".split())


def files(directory, endings):
    names = []
    add = names.append
    with os.scandir(directory) as entries:
        for entry in entries:
            name = entry.name
            if not name.lower().endswith(endings) or entry.is_dir(follow_symlinks=False):
                continue
            if entry.is_symlink():
                try:
                    if stat.S_ISDIR(entry.stat().st_mode):
                        continue
                except OSError:
                    continue
            add(name)
    return names


def main():
    locale.setlocale(locale.LC_ALL, "")
    jpg_dir, raw_dir = sys.argv[1], sys.argv[2]
    partners = {name.partition(".")[0].upper() for name in files(jpg_dir, JPG)}
    raw = files(raw_dir, RAW)
    orphans = {}
    counted = 0
    for name in raw:
        key = name.partition(".")[0].upper()
        # A name that begins with its period (a Mac's "._" twin) is no
        # picture: never listed, and no part of the guard's count.
        if not key:
            continue
        counted += 1
        if key not in partners:
            group = orphans.get(key)
            if group is None:
                orphans[key] = [name]
            else:
                group.append(name)
    if sum(map(len, orphans.values())) > counted / 2:
        print("Mehr als 50% der RAW Dateien zu löschen, vermutlich falsches Verzeichnis !", file=sys.stderr)
        return 1
    # The program prints the directory as it chose it: absolute, links resolved.
    prefix = os.fsencode(os.path.join(os.path.realpath(raw_dir), ""))
    lines = [prefix + os.fsencode(name) for key in sorted(orphans, key=locale.strxfrm) for name in orphans[key]]
    if lines:
        lines.append(b"")
        sys.stdout.buffer.write(b"\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
