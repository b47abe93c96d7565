#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs the whole test suite there, GUI tests included.
# Leaks of the toolkit and its libraries are not ours: every allocation is
# unwound fully, so tests/sanitize/lsan.supp can name the toolkit function
# that made a block (and says why for each entry) while a block of ours lost
# through GLib is still reported.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build-asan

bash scripts/build.sh "$build_dir" -DRJL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0:malloc_context_size=40"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitize/lsan.supp:print_suppressions=0"
# The GLib slice allocator hides blocks from the leak checker; plain malloc
# lets it see them.
export G_SLICE=always-malloc G_DEBUG=gc-friendly
# Unwinding every allocation slows the built program down enough that, with
# a second test competing for the processors, it misses the deadlines of the
# end-to-end tests that drive it from outside; those run alone afterwards.
# The random trees of the differential test keep both processors busy for
# minutes here, which would starve the window tests' deadlines beside them:
# they run on their own in between.
e2e='^EndeZuEnde\.'
trees='^Locales/Differential\.'
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j2 --timeout 900 -E "$e2e|$trees"
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j2 --timeout 900 -R "$trees"
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j1 --timeout 900 -R "$e2e"
