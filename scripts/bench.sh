#!/usr/bin/env bash
# Builds the benchmarks in Release, generates JPG/RAW directory pairs of
# 10,000, 100,000 and 1,000,000 files per side in a temporary directory,
# measures the engine against plain directory reading under C.UTF-8 and
# de_DE.UTF-8, and prints one table; then the dry run's evaluation against
# the window's, each in a fresh process; the dry run and two plain Python
# scripts as whole processes; the real window choosing, showing and polling
# at each size; and the delete button's trash pass against its delete pass
# on an ext4 image (as root; otherwise it says why not). The trees are
# removed afterwards, also when something fails.
#
#   bash scripts/bench.sh                      the full run
#   RJL_BENCH_SIZES="1000 10000" bash scripts/bench.sh
#   bash scripts/bench.sh --save-lists DIR     also write what the engine
#   bash scripts/bench.sh --check-lists DIR    decides, or compare with it
#   bash scripts/bench.sh --reps-scale 0.3     fewer repetitions
set -euo pipefail
cd "$(dirname "$0")/.."

sizes="${RJL_BENCH_SIZES:-10000 100000 1000000}"
build_dir="${RJL_BENCH_BUILD:-build-bench}"

# Compilers, GTK for the list-fill figure and the de_DE.UTF-8 locale the
# name comparison is measured under.
bash scripts/install-deps.sh

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRJL_BUILD_BENCHMARKS=ON \
    -DBUILD_TESTING=OFF -DRJL_BUILD_WINDOW=ON >/dev/null
cmake --build "$build_dir" --target rjl_bench rjl_floor raw-oder-jpg-loeschen
bench="$build_dir/bench/rjl_bench"

work="$(mktemp -d "${TMPDIR:-/tmp}/rjl-bench.XXXXXX")"
cleanup() {
    echo "removing $work" >&2
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Each side holds about 6% more entries than files (sidecars, links, ...);
# every size is made twice, the second time without symbolic links.
needed_inodes=0
for n in $sizes; do
    needed_inodes=$((needed_inodes + 4 * n * 107 / 100 + 200))
done
free_inodes="$(df --output=iavail "$work" | tail -1 | tr -d ' ')"
if [ "$free_inodes" -lt "$needed_inodes" ]; then
    echo "bench: $work has $free_inodes free inodes, the trees need $needed_inodes" >&2
    exit 1
fi

trees=()
plain_trees=()
for n in $sizes; do
    echo "generating $n files per side ..." >&2
    "$bench" generate "$work/$n" "$n" >&2
    trees+=("$work/$n")
    # The same names without the links: a link in the polled directory
    # makes every once-a-second check read it, however quiet it is.
    mkdir -p "$work/without-links"
    "$bench" generate "$work/without-links/$n" "$n" --no-links >&2
    plain_trees+=("$work/without-links/$n")
done

with_display() {
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a "$@"
    else
        "$@"
    fi
}

with_display "$bench" run --locales C.UTF-8,de_DE.UTF-8 --fill 300,300000 "$@" "${trees[@]}"

# The evaluation of the dry run (no file identities) against the window's
# (identities on a thread of their own), each in a fresh process.
"$bench" evaluations --locales C.UTF-8,de_DE.UTF-8 "${trees[@]}"

# The dry run as a script starts it, beside the leanest plain Python script
# and one that looks at every entry, all as whole processes against a C
# process that only reads the two directories.
"$bench" processes --program "$build_dir/app/raw-oder-jpg-loeschen" --script bench/probelauf_schlank.py \
    --script bench/probelauf.py --locales C.UTF-8,de_DE.UTF-8 "${trees[@]}"

# The real window at each size: the RAW directory chosen, the list shown,
# a tick with nothing changed and one after a listed file went (the file is
# put back afterwards); on the trees without links too, whose quiet tick
# may take its last listing.
with_display "$bench" window --locales C.UTF-8,de_DE.UTF-8 "${trees[@]}"
echo "the same trees without symbolic links:"
with_display "$bench" window --locales C.UTF-8,de_DE.UTF-8 "${plain_trees[@]}"

# The trash pass and the delete pass on 10,000 files of one ext4 image,
# mounted through a loop device in a mount namespace of the benchmark's own.
"$bench" trash --files 10000
