#!/bin/sh
# Installs what is missing, builds what the application needs (no test),
# and starts Cardovel.
set -eu
cd "$(dirname "$0")/.."

# As root (sudo sh scripts/start.sh), before anything is installed or
# built: root builds here and then runs programs from the build, so this
# folder and every folder above it must be root's alone to change. In a
# folder another user owns or may write, that user could put a program of
# their own in the place of one that root runs; the start stops, says why
# and what to do, and has changed nothing.
if [ "$(id -u)" -eq 0 ]; then
    folder=$(pwd -P)
    clone=$folder
    while :; do
        owner=$(stat -L -c %u "$folder")
        mode=$(stat -L -c %a "$folder")
        # Writable by group or others, unless root's and sticky (/tmp): no
        # one else can then rename or remove what lies below.
        writable=$(( (0$mode & 022) != 0 ))
        sticky=$(( (0$mode & 01000) != 0 ))
        if [ "$owner" -ne 0 ] || { [ "$writable" -eq 1 ] && [ "$sticky" -eq 0 ]; }; then
            if [ "$owner" -ne 0 ]; then
                cause="$folder belongs to $(stat -L -c %U "$folder")"
            else
                cause="$folder may be changed by users other than root (mode $mode)"
            fi
            cat >&2 <<EOF
Cardovel was not started: it runs as root here, and $cause.
Root would build Cardovel in $clone and run programs from there that another user could change.
Nothing was installed or changed.
To start it, either:
  - run the command as yourself, without sudo: sh scripts/start.sh
    (the administrator's password is asked once, when something is to be installed), or
  - clone Cardovel into a folder that only root can change (for example under /root) and run it there as root.
EOF
            exit 1
        fi
        [ "$folder" = / ] && break
        folder=$(dirname "$folder")
    done
fi

sh scripts/setup-deps.sh
# A new build folder is configured without the tests (BUILD_TESTING=OFF: no
# GoogleTest needed). One that the test command configured keeps its tests,
# so that a start in it builds nothing anew. The compile flags are the same
# either way, so the test command later builds only what this did not.
if [ -f build/CMakeCache.txt ]; then
    sh scripts/build.sh application
else
    sh scripts/build.sh -DBUILD_TESTING=OFF application
fi
exec build/Cardovel.app/Contents/MacOS/Cardovel "$@"
