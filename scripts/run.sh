#!/usr/bin/env bash
# Installs what the program needs, builds it and starts it on your display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build -DRJL_BUILD_TESTS=OFF
exec ./build/app/raw-oder-jpg-loeschen
