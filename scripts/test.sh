#!/bin/sh
# Installs what is missing, builds, and runs every test.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup-deps.sh fuzz
# Warnings fail this build (CARDOVEL_WERROR), so that CI fails on a new one.
sh scripts/build.sh -DBUILD_TESTING=ON -DCARDOVEL_WERROR=ON
# The library graph stays a tree: a cycle between libraries fails the run.
python3 scripts/check-library-graph.py build
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
cd ..
# The fuzz targets, in a build folder of their own (clang, sanitizers): each
# runs for a few seconds, so that they keep building and a reader that fails
# at once on odd input is caught.
sh scripts/fuzz.sh 5
