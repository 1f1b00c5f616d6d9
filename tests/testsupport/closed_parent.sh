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
# folder, made in /tmp, is removed at the end. Trees that share no folder
# below "/" (a build folder outside the clone) have each its parent closed.
# Needs root and util-linux's unshare; skipped (status 77) without root, or
# when a tree lies directly in "/" or in a folder every user writes (/tmp).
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

# The folders to close: the deepest one that holds both trees, or, when
# they share nothing below "/" (a build folder outside the clone, such as
# /var/tmp/build for a clone in /root), the parent of each.
common=$source_dir
while [ "$common" != / ]; do
    case "$build_dir/" in
        "$common"/*) break ;;
    esac
    common=$(dirname "$common")
done
if [ "$common" = / ]; then
    folders="$(dirname "$source_dir")
$(dirname "$build_dir")"
else
    folders=$common
fi
# Neither "/" nor a folder that every user writes (/tmp) can stand for a
# private parent: every other user's files lie below them.
old_ifs=$IFS
IFS='
'
for folder in $folders; do
    mode=$(stat -c %a "$folder")
    if [ "$folder" = / ] || [ $(( 0$mode & 02 )) -ne 0 ]; then
        echo "closed_parent: skipped: $source_dir and $build_dir lie directly in $folder, which every user needs open; put them in a folder of their own" >&2
        exit 77
    fi
done

work=$(mktemp -d /tmp/cardovel-closed.XXXXXX)
status=0
# shellcheck disable=SC2086 # one argument per folder (IFS is a line break)
unshare --mount --propagation private sh -eu -c '
    work=$1
    shift
    n=0
    while [ "$1" != -- ]; do
        common=$1
        shift
        n=$((n + 1))
        closed="$work/$n"
        mkdir -m 0700 "$closed"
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
        # The proof that the command runs as intended: the scheduler'"'"'s
        # user cannot enter the folder.
        if runuser -u lp -- test -x "$common/." 2>/dev/null; then
            echo "closed_parent: $common is still open to lp" >&2
            exit 1
        fi
    done
    shift
    exec "$@"
' closed_parent "$work" $folders -- "$@" || status=$?
IFS=$old_ifs
# Outside the namespace the entries are empty files and folders again.
rm -rf --one-file-system "$work"
exit "$status"
