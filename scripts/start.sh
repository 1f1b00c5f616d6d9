#!/bin/sh
# Installs what is missing, builds what the application needs (no test),
# and starts Cardovel.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup-deps.sh
sh scripts/build.sh application
exec build/Cardovel.app/Contents/MacOS/Cardovel "$@"
