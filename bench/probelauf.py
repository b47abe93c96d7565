#!/usr/bin/env python3
"""The dry run's job done the plain way, for the benchmark's comparison.

Lists a JPG and a RAW directory, keeps the files whose names match the
sides' masks (the JPG side only with a digit right before a period in the
path), pairs the files by base name (the name up to its first period,
compared upper-cased), and prints the raw files whose base name has no JPG
partner, grouped by base name in the locale's order, one per line; it
refuses as the program does when more than half of the raw files would go.
The program's further partner rules (Unicode caseless matching, the JPGs the
digit filter hides) are left out: on the benchmark's trees they find
nothing more. It looks at every entry through a stat, as a first script
would; bench/probelauf_schlank.py is the lean way.

    python3 bench/probelauf.py JPG-DIR RAW-DIR
"""
import locale
import os
import re
import sys

JPG = (".jpg", ".jpeg", ".hif")
RAW = tuple("." + e.lower() for e in
            "CR3 CR2 DNG ARW RAF NEF DRF RAW PEF 3FR DCR DCS KDC MEW MDC".split())
DIGIT_BEFORE_PERIOD = re.compile(r"[0-9]\.")


def listing(directory, endings):
    names = []
    with os.scandir(directory) as entries:
        for entry in entries:
            if not entry.name.lower().endswith(endings):
                continue
            try:
                # Through links, as the program looks; a dangling one is left out.
                if not entry.is_dir() and entry.stat():
                    names.append(entry.name)
            except OSError:
                pass
    return names


def base(name):
    return name.split(".", 1)[0]


def main():
    locale.setlocale(locale.LC_ALL, "")
    jpg_dir, raw_dir = sys.argv[1], sys.argv[2]
    jpg_prefix = jpg_dir.rstrip("/") + "/"
    jpg = [n for n in listing(jpg_dir, JPG) if DIGIT_BEFORE_PERIOD.search(jpg_prefix + n)]
    raw = listing(raw_dir, RAW)
    partners = {base(n).upper() for n in jpg}
    orphans = {}
    for name in raw:
        key = base(name).upper()
        if key not in partners:
            orphans.setdefault(key, []).append(name)
    if sum(len(files) for files in orphans.values()) > len(raw) / 2:
        print("Mehr als 50% der RAW Dateien zu löschen, vermutlich falsches Verzeichnis !", file=sys.stderr)
        return 1
    prefix = raw_dir.rstrip("/") + "/"
    out = sys.stdout.buffer
    for key in sorted(orphans, key=locale.strxfrm):
        for name in orphans[key]:
            out.write(os.fsencode(prefix + name) + b"\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
