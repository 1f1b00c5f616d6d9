#!/bin/sh
# Installs what is missing, builds, and runs every test.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup-deps.sh fuzz
# The same compile flags as the start command's build (warnings fail both
# with Debian 12's compiler, CARDOVEL_WERROR): only what the start did not
# build is built here, the tests, the tools and the benchmarks.
sh scripts/build.sh -DBUILD_TESTING=ON
# The library graph stays a tree: a cycle between libraries fails the run.
python3 scripts/check-library-graph.py build
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
cd ..
# The fuzz targets, in a build folder of their own (clang, sanitizers): each
# runs for a few seconds, so that they keep building and a reader that fails
# at once on odd input is caught.
sh scripts/fuzz.sh 5
