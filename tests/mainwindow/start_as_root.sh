#!/bin/sh
# The README's start command run as root (sudo sh scripts/start.sh) from a
# clone that someone other than root could change: it stops before it
# installs or builds anything, with one message that names the folder and
# what to do. From a clone that only root can change it goes on. Each case
# is a clone of the start script in a fresh folder below /tmp; the package
# check and CMake are stand-ins that only note they were reached.
#
#   start_as_root.sh SOURCE_DIR
#
# Exit 77 (skipped) when not root.
set -eu
SOURCE=$(cd "$1" && pwd)
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: a start as root needs root"
    exit 77
fi
id nobody >/dev/null 2>&1 || { echo "FAIL: this machine has no user nobody to own a clone" >&2; exit 1; }

WORK=$(mktemp -d /tmp/cardovel-start-as-root.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
chmod 0700 "$WORK"
# Stand-ins: whatever the start reaches after its check leaves a mark.
mkdir "$WORK/bin"
for tool in dpkg-query cmake apt-get sudo su localedef; do
    cat >"$WORK/bin/$tool" <<EOF
#!/bin/sh
echo "$tool \$*" >>"$WORK/reached"
[ "$tool" = dpkg-query ] && printf 'install ok installed'
exit 0
EOF
    chmod 0755 "$WORK/bin/$tool"
done

failures=0
# case NAME OWNER-OF-PARENT MODE-OF-PARENT OWNER-OF-CLONE EXPECTED
#   EXPECTED: "stop FOLDER" (the message names FOLDER, relative to the case's
#   folder) or "go" (the start goes on to its package check and build).
case_run() {
    name=$1 parent_owner=$2 parent_mode=$3 clone_owner=$4 expected=$5
    dir="$WORK/$name"
    mkdir -p "$dir/parent/clone"
    cp -R "$SOURCE/scripts" "$dir/parent/clone/"
    chown -R "$clone_owner" "$dir/parent/clone"
    chown "$parent_owner" "$dir/parent"
    chmod "$parent_mode" "$dir/parent"
    rm -f "$WORK/reached"
    status=0
    (cd "$dir/parent/clone" && PATH="$WORK/bin:$PATH" sh scripts/start.sh "Label One.pdf") \
        >"$dir/out" 2>&1 || status=$?
    case $expected in
        stop*)
            folder="$dir/${expected#stop }"
            if [ "$status" -ne 1 ]; then
                echo "FAIL $name: the start ended with $status, not 1"; failures=$((failures + 1))
            elif [ -e "$WORK/reached" ] || [ -e "$dir/parent/clone/build" ]; then
                echo "FAIL $name: the start went on: $(cat "$WORK/reached" 2>/dev/null)"; failures=$((failures + 1))
            elif ! grep -q "runs as root here, and $folder " "$dir/out"; then
                echo "FAIL $name: the message does not name $folder:"; cat "$dir/out"; failures=$((failures + 1))
            elif ! grep -q "without sudo: sh scripts/start.sh" "$dir/out" \
                || ! grep -q "Nothing was installed or changed" "$dir/out"; then
                echo "FAIL $name: the message does not say what to do:"; cat "$dir/out"; failures=$((failures + 1))
            else
                echo "ok $name"
            fi ;;
        go)
            if ! grep -q "^cmake " "$WORK/reached" 2>/dev/null; then
                echo "FAIL $name: the start did not go on to its build (status $status):"; cat "$dir/out"
                failures=$((failures + 1))
            else
                echo "ok $name"
            fi ;;
    esac
}

case_run users-clone root 0755 nobody:nogroup "stop parent/clone"
case_run root-clone-in-users-folder nobody:nogroup 0755 root:root "stop parent"
case_run root-clone-in-folder-all-may-write root 0777 root:root "stop parent"
case_run root-clone-in-folder-group-may-write root:nogroup 0775 root:root "stop parent"
case_run root-clone-in-roots-private-folder root 0700 root:root go
case_run root-clone-in-sticky-folder root 1777 root:root go

[ "$failures" -eq 0 ] || exit 1
echo PASS
