#!/bin/sh
# Runs a command with the source and build trees inside a folder that only
# root may enter (mode 0700), as a clone in /root or in a home folder that
# adduser made is: whatever the scheduler's user (lp) or another user must
# run has to be laid where they can reach it, or the command fails.
#
#     sh closed_parent.sh SOURCE_DIR BUILD_DIR COMMAND [ARGUMENT]...
#
# The common folder of the two trees is closed in a mount namespace of the
# command's own: a fresh 0700 folder takes its place there, each of its
# entries bound into it, so that every path stays as it was and only the
# folder's mode differs. Nothing changes outside the namespace; the fresh
# folder, made in /tmp, is removed at the end. Needs root and util-linux's
# unshare; skipped (status 77) without root, or when the two trees share
# no folder below "/".
set -eu
if [ "$#" -lt 3 ]; then
    echo "usage: sh closed_parent.sh SOURCE_DIR BUILD_DIR COMMAND [ARGUMENT]..." >&2
    exit 2
fi
source_dir=$(cd "$1" && pwd -P)
build_dir=$(cd "$2" && pwd -P)
shift 2

if [ "$(id -u)" -ne 0 ]; then
    echo "closed_parent: needs root (a mount namespace, and lp to be kept out)" >&2
    exit 77
fi
if ! command -v unshare >/dev/null 2>&1; then
    echo "closed_parent: unshare (util-linux) is missing: install the package util-linux" >&2
    exit 1
fi

# The deepest folder that holds both trees.
common=$source_dir
while :; do
    case "$build_dir/" in
        "$common"/*) break ;;
    esac
    common=$(dirname "$common")
done
if [ "$common" = / ]; then
    echo "closed_parent: skipped: the source and build trees share no folder below /, so none can be closed" >&2
    exit 77
fi

closed=$(mktemp -d /tmp/cardovel-closed.XXXXXX)
chmod 0700 "$closed"
status=0
unshare --mount --propagation private sh -eu -c '
    common=$1
    closed=$2
    shift 2
    for entry in "$common"/* "$common"/.[!.]* "$common"/..?*; do
        [ -e "$entry" ] || [ -L "$entry" ] || continue
        name=${entry##*/}
        if [ -L "$entry" ]; then
            cp -P "$entry" "$closed/$name"
            continue
        fi
        if [ -d "$entry" ]; then
            mkdir "$closed/$name"
        else
            : > "$closed/$name"
        fi
        mount --rbind "$entry" "$closed/$name"
    done
    mount --rbind "$closed" "$common"
    # The proof that the command runs as intended: the scheduler'"'"'s user
    # cannot enter the folder.
    if runuser -u lp -- test -x "$common/." 2>/dev/null; then
        echo "closed_parent: $common is still open to lp" >&2
        exit 1
    fi
    exec "$@"
' closed_parent "$common" "$closed" "$@" || status=$?
# Outside the namespace the entries are empty files and folders again.
rm -rf --one-file-system "$closed"
exit "$status"
