#!/bin/sh
# Installs what is missing, builds, and starts Cardovel.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup-deps.sh
sh scripts/build.sh
exec build/Cardovel.app/Contents/MacOS/Cardovel "$@"
