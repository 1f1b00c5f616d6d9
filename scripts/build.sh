#!/bin/sh
# Configures and builds into ./build: everything, or the targets named
# (sh scripts/build.sh application: only what the application needs).
# Arguments that start with -D are CMake settings for the configure step
# (sh scripts/build.sh -DBUILD_TESTING=OFF application).
set -eu
cd "$(dirname "$0")/.."
settings=""
targets=""
for arg in "$@"; do
    case "$arg" in
        -D*) settings="$settings $arg" ;;
        *) targets="$targets $arg" ;;
    esac
done
# shellcheck disable=SC2086 # one word per setting
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $settings
if [ -n "$targets" ]; then
    for target in $targets; do
        cmake --build build --parallel "$(nproc)" --target "$target"
    done
else
    cmake --build build --parallel "$(nproc)"
fi
