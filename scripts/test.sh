#!/bin/sh
# Installs what is missing, builds, and runs every test.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup-deps.sh
sh scripts/build.sh
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
