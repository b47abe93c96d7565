#!/usr/bin/env bash
# Installs what building and running the program needs, builds it without
# its tests and starts it on your display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
bash scripts/build.sh build -DBUILD_TESTING=OFF
exec ./build/app/raw-oder-jpg-loeschen
