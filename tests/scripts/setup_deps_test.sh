#!/bin/sh
# scripts/setup-deps.sh as a user who is not root, against stand-ins for
# sudo, su, dpkg-query and locale: which way to root it takes, and with what
# command. A user whom adduser made is outside the sudoers file; sudo must
# then give way to su with root's password, as a login shell (root's PATH,
# where adduser and apt-get's helpers live). Run as root, the script runs
# as the user nobody, from a copy in a folder of the test's.
#
#   setup_deps_test.sh SOURCE_DIR
set -eu
SOURCE=$(cd "$1" && pwd)
WORK=$(mktemp -d /tmp/cardovel-setup-deps.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
chmod 0755 "$WORK"
cp "$SOURCE/scripts/setup-deps.sh" "$WORK/setup-deps.sh"
as_user=""
if [ "$(id -u)" -eq 0 ]; then
    id nobody >/dev/null 2>&1 || { echo "FAIL: this machine has no user nobody to run the script as" >&2; exit 1; }
    as_user="/usr/sbin/runuser -u nobody --"
fi

# Stand-ins. Each call is logged as its words, one a line, and a line "."
# after them. SUDO says what sudo does for this user: "refuses" (outside the
# sudoers file: a password asked, then refused), "asks" (a member of sudo:
# its password, then yes), "free" (no password needed).
mkdir "$WORK/bin"
for tool in sh grep id; do ln -s "$(command -v $tool)" "$WORK/bin/$tool"; done
cat >"$WORK/bin/sudo" <<'STANDIN'
#!/bin/sh
{ printf '%s\n' sudo "$@"; echo .; } >>"$LOG"
case "$SUDO:$*" in
    free:"-n true") exit 0 ;;
    *:"-n true") echo "sudo: a password is required" >&2; exit 1 ;;
    refuses:-v) read -r password; echo "$(id -un) is not in the sudoers file." >&2; exit 1 ;;
    asks:-v) read -r password; exit 0 ;;
    refuses:*) exit 1 ;;
esac
exit 0
STANDIN
cat >"$WORK/bin/su" <<'STANDIN'
#!/bin/sh
{ printf '%s\n' su "$@"; echo .; } >>"$LOG"
read -r password
exit 0
STANDIN
# Every package installed but cmake and ninja-build.
cat >"$WORK/bin/dpkg-query" <<'STANDIN'
#!/bin/sh
for last; do :; done
case $last in cmake|ninja-build) exit 1 ;; esac
printf 'install ok installed'
STANDIN
# No de_DE.UTF-8 generated yet.
printf '#!/bin/sh\necho C\necho C.utf8\n' >"$WORK/bin/locale"
chmod 0755 "$WORK/bin/sudo" "$WORK/bin/su" "$WORK/bin/dpkg-query" "$WORK/bin/locale"

INSTALL="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends cmake ninja-build"
LOCALE="localedef -i de_DE -c -f UTF-8 de_DE.UTF-8"
failures=0
# case NAME SUDO ARGUMENT EXPECTED-CALLS...: EXPECTED-CALLS are the logged
# calls, each its words joined by "|".
case_run() {
    name=$1 sudo=$2 argument=$3
    shift 3
    log="$WORK/$name.log"
    : >"$log"
    [ -z "$as_user" ] || chown nobody "$log"
    rm -f "$WORK/bin/sudo.off"
    [ "$sudo" != none ] || mv "$WORK/bin/sudo" "$WORK/bin/sudo.off"
    status=0
    # The passwords typed at the prompts, on standard input.
    printf 'secret\nsecret\n' | $as_user env -i PATH="$WORK/bin" LOG="$log" SUDO="$sudo" \
        /bin/sh "$WORK/setup-deps.sh" $argument >"$WORK/$name.out" 2>&1 || status=$?
    [ "$sudo" != none ] || mv "$WORK/bin/sudo.off" "$WORK/bin/sudo"
    got=$(awk '$0 == "." { print line; line = ""; next } { line = line == "" ? $0 : line "|" $0 }' "$log")
    want=$(printf '%s\n' "$@")
    if [ "$status" -ne 0 ]; then
        echo "FAIL $name: the script ended with $status:"; cat "$WORK/$name.out"; failures=$((failures + 1))
    elif [ "$got" != "$want" ]; then
        printf 'FAIL %s: the calls were\n%s\nnot\n%s\n' "$name" "$got" "$want"; failures=$((failures + 1))
    else
        echo "ok $name"
    fi
}

case_run outside-sudoers refuses "" "sudo|-n|true" "sudo|-v" "su|-|root|-c|$INSTALL"
case_run no-sudo none "" "su|-|root|-c|$INSTALL"
# Two root steps (packages, then the locale of the tests): sudo's password
# once, su's way chosen once.
case_run sudo-member asks test "sudo|-n|true" "sudo|-v" "sudo|sh|-c|$INSTALL" "sudo|sh|-c|$LOCALE"
case_run outside-sudoers-two-steps refuses test "sudo|-n|true" "sudo|-v" "su|-|root|-c|$INSTALL" "su|-|root|-c|$LOCALE"
case_run sudo-without-password free "" "sudo|-n|true" "sudo|sh|-c|$INSTALL"

[ "$failures" -eq 0 ] || exit 1
echo PASS
