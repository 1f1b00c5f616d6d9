#!/bin/sh
# Configures and builds into ./build: everything, or the targets named
# (sh scripts/build.sh application: only what the application needs).
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ "$#" -gt 0 ]; then
    for target in "$@"; do
        cmake --build build --parallel "$(nproc)" --target "$target"
    done
else
    cmake --build build --parallel "$(nproc)"
fi
