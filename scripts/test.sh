#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test,
# headless. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build -DRJL_BUILD_TESTS=ON
ctest --test-dir build --output-on-failure --no-tests=error -j2
# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then a short bounded run of every fuzz target.
bash scripts/test-sanitize.sh
bash scripts/fuzz.sh 30
