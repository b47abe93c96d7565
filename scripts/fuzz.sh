#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ (apart from the
# main build) and runs each for the given number of seconds (default 60).
# New inputs collect in build-fuzz/corpus/<target>; a failing input is saved
# as build-fuzz/<target>-crash-* and the script exits non-zero.
#   bash scripts/fuzz.sh 600     # a longer run
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build_dir=build-fuzz

CC=clang CXX=clang++ cmake -S fuzz -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir"

for target in mask basename namekey; do
    dict=fuzz/names.dict
    [ "$target" = mask ] && dict=fuzz/mask.dict
    corpus="$build_dir/corpus/$target"
    log="$build_dir/$target.log"
    mkdir -p "$corpus"
    echo "== ${target}_fuzzer for ${seconds} s"
    # Leaks are the sanitizer suite's business; here wrong answers, crashes
    # and memory errors count.
    if ! "$build_dir/${target}_fuzzer" -max_total_time="$seconds" -max_len=512 -dict="$dict" \
        -artifact_prefix="$build_dir/${target}-" -print_final_stats=1 -detect_leaks=0 \
        "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
        grep -a -v '^ *#[0-9]* 0x' "$log" | tail -40 >&2
        echo "${target}_fuzzer failed; the input is in $build_dir/${target}-crash-*" >&2
        exit 1
    fi
    grep -a -E '^#[0-9]+[[:space:]]+DONE|^stat::(number_of_executed_units|new_units_added)' "$log"
done
