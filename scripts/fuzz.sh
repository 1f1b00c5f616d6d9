#!/bin/sh
# Builds the fuzz targets into ./build-fuzz (clang, address and
# undefined-behaviour sanitizers) and runs each for SECONDS (default 10).
# usage: sh scripts/fuzz.sh [SECONDS]
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup-deps.sh fuzz
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCARDOVEL_FUZZ=ON -DCARDOVEL_FUZZ_SECONDS="${1:-10}"
cmake --build build-fuzz --parallel "$(nproc)" --target fuzz
