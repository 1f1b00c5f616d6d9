#!/bin/sh
# Installs what is missing, builds what the application needs (no test),
# and starts Cardovel.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup-deps.sh
# A new build folder is configured without the tests (BUILD_TESTING=OFF: no
# GoogleTest needed). One that the test command configured keeps its tests,
# so that a start in it builds nothing anew.
if [ -f build/CMakeCache.txt ]; then
    sh scripts/build.sh application
else
    sh scripts/build.sh -DBUILD_TESTING=OFF application
fi
exec build/Cardovel.app/Contents/MacOS/Cardovel "$@"
