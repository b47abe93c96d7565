#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test,
# headless. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
bash scripts/build.sh build -DBUILD_TESTING=ON
ctest --test-dir build --output-on-failure --no-tests=error -j2
# The Debian package, built twice from the last commit, checked and tested
# installed; it runs alone, as it installs and purges the package.
start=$SECONDS
bash tests/install/check-package.sh .
echo "package checks: $((SECONDS - start)) s"
# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then a short bounded run of every fuzz target.
bash scripts/test-sanitize.sh
bash scripts/fuzz.sh 30
