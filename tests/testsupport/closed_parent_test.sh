#!/bin/sh
# closed_parent.sh with the build tree inside the clone, beside it, and
# outside it (the two trees share only "/"): inside, lp can enter none of the
# folders that stand for the clone's private parent, and root still reads
# both trees; outside, nothing changed. Trees directly in /tmp cannot be
# closed: a skip that says so. Every run must end (a time limit of its own).
#
#   closed_parent_test.sh SOURCE_DIR
set -eu
CLOSE="$(cd "$1" && pwd)/tests/testsupport/closed_parent.sh"
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: a mount namespace and the user lp kept out need root"
    exit 77
fi
id lp >/dev/null 2>&1 || { echo "FAIL: this machine has no user lp (install the package cups-daemon)" >&2; exit 1; }
# /tmp and /var/tmp share only "/".
A=$(mktemp -d /tmp/cardovel-cp-a.XXXXXX)
B=$(mktemp -d /var/tmp/cardovel-cp-b.XXXXXX)
trap 'rm -rf "$A" "$B"' EXIT
chmod 0755 "$A" "$B"
mkdir -p "$A/clone/build" "$A/build" "$B/build"
for tree in "$A/clone" "$A/clone/build" "$A/build" "$B/build"; do echo mark >"$tree/mark"; done

# Inside: every folder named is closed to lp, and both trees read as before.
INSIDE='source=$1 build=$2; shift 2
for folder; do runuser -u lp -- test -x "$folder/." 2>/dev/null && { echo "$folder open to lp"; exit 3; }; done
cat "$source/mark" "$build/mark" >/dev/null || { echo "a tree unreadable"; exit 4; }
exit 0'

failures=0
# case NAME SOURCE BUILD EXPECTED FOLDER...: EXPECTED is "run" (closed: the
# FOLDERs) or "skip".
case_run() {
    name=$1 source=$2 build=$3 expected=$4
    shift 4
    status=0
    timeout 120 sh "$CLOSE" "$source" "$build" sh -c "$INSIDE" inside "$source" "$build" "$@" \
        >"$A/out" 2>&1 || status=$?
    if [ "$status" -eq 124 ]; then
        echo "FAIL $name: closed_parent.sh did not end in 120 s"; failures=$((failures + 1)); return
    fi
    case $expected in
        run)
            if [ "$status" -ne 0 ]; then
                echo "FAIL $name: status $status:"; cat "$A/out"; failures=$((failures + 1)); return
            fi ;;
        skip)
            if [ "$status" -ne 77 ] || ! grep -q "skipped: .* lie directly in /tmp, which every user needs open" "$A/out"; then
                echo "FAIL $name: no skip with its reason (status $status):"; cat "$A/out"; failures=$((failures + 1)); return
            fi ;;
    esac
    for folder in "$A" "$A/clone" "$B"; do
        [ "$(stat -c %a "$folder")" = 755 ] && runuser -u lp -- test -x "$folder/." \
            || { echo "FAIL $name: $folder changed outside"; failures=$((failures + 1)); return; }
    done
    echo "ok $name"
}

case_run build-inside-the-clone "$A/clone" "$A/clone/build" run "$A/clone"
case_run build-beside-the-clone "$A/clone" "$A/build" run "$A"
case_run build-sharing-only-root "$A/clone" "$B/build" run "$A" "$B"
case_run trees-directly-in-tmp "$A" "$B/build" skip

[ "$failures" -eq 0 ] || exit 1
echo PASS
