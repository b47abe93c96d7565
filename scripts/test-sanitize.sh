#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs the whole test suite there, GUI tests included.
# Leaks of the toolkit and its libraries are not ours: the suite suppresses
# what its fast unwinding cannot attribute (tests/sanitize/lsan-suite.supp),
# and one whole window session is checked with full stacks against
# tests/sanitize/lsan-window.supp; both files say why for each entry.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build-asan

bash scripts/build.sh "$build_dir" -DRJL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitize/lsan-suite.supp:print_suppressions=0"
# The GLib slice allocator hides blocks from the leak checker; plain malloc
# lets it see them.
export G_SLICE=always-malloc G_DEBUG=gc-friendly
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j2 --timeout 900
