#!/bin/sh
# Cardovel started as a new user would start it, on this machine's real
# system folders: first as root, then as a normal user (member of sudo and
# lpadmin) whose password prompt goes through the real pkexec and a polkitd
# of our own. Each run starts from a machine without Cardovel (what was there
# is moved aside and put back at the end) and must end on the main window of
# the copy in /Applications, with the launch's PDF handed to that copy.
#
#   startup_e2e.sh SOURCE_DIR BUILD_DIR ARTIFACTS_DIR
#
# Exit 77 (skipped) when not root or when a needed program is missing.
set -eu

SOURCE=$(cd "$1" && pwd)
BUILD=$(cd "$2" && pwd)
ARTIFACTS=$3
NAME=cardovel-e2e-i14a
E2E_USER=cve2e-i14a

if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: the real system folders and a test user need root"
    exit 77
fi
for tool in Xvfb xdotool unshare flock dbus-daemon pkexec useradd; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing"; exit 77; }
done
[ -x /usr/lib/polkit-1/polkitd ] || { echo "skipped: polkitd is missing"; exit 77; }

# The polkitd of this test must not be the machine's: everything runs in a
# mount namespace of its own, with a private /run/dbus and our rule folder.
if [ -z "${CARDOVEL_E2E_INSIDE:-}" ]; then
    CARDOVEL_E2E_INSIDE=1 exec unshare -m --propagation private sh "$0" "$@"
fi

# Other helpers' tests use the same real folders: one at a time.
exec 9>/tmp/cardovel-system.lock
flock 9

mkdir -p "$ARTIFACTS"
WORK=$(mktemp -d "/var/tmp/$NAME.XXXXXX")
chmod 755 "$WORK"
BACKUP="$WORK/backup"
mkdir "$BACKUP"
BUNDLE="$BUILD/Cardovel.app"

# Every system place the start-up writes; what another part of the
# installation comes to write goes into this list too.
BACKENDS=$(ls "$BUNDLE/Contents/Resources/Varnholt/Backend")
PLACES="/Applications /Library /var/lib/cardovel /root/.local/LaunchAgents"
for b in $BACKENDS; do
    PLACES="$PLACES /usr/lib/cups/backend/$b"
done

PIDS=""
XVFB_PID=""
DBUS_PID=""
POLKIT_PID=""

fail() {
    echo "FAIL: $*" >&2
    # What was on the screen and what ran, for whoever reads the failure.
    if command -v import >/dev/null 2>&1; then
        import -window root "$ARTIFACTS/startup-e2e-failure.png" 2>/dev/null || true
    fi
    ps -eo pid,ppid,user,etime,stat,wchan:24,args --forest \
        | grep -E "Cardovel|cardovel-root|pkexec|polkitd|launchctl|Halvorn" | grep -v grep | cut -c1-200 >&2 || true
    exit 1
}

# Moves what Cardovel would find of an earlier installation aside.
set_aside() {
    for p in $PLACES; do
        if [ -e "$p" ] || [ -L "$p" ]; then
            mkdir -p "$BACKUP$(dirname "$p")"
            mv "$p" "$BACKUP$p"
        fi
    done
}

# Removes what the runs made and puts back what was there.
restore() {
    for p in $PLACES; do
        rm -rf "$p"
        if [ -e "$BACKUP$p" ] || [ -L "$BACKUP$p" ]; then
            mv "$BACKUP$p" "$p"
        fi
    done
}

stop_pid() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || return 0
    i=0
    while kill -0 "$1" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
    kill -9 "$1" 2>/dev/null || true
}

# The helper the stand-in launchd started, by the id it recorded.
stop_helper() {
    for f in /var/lib/cardovel/launchd/*.pid; do
        [ -f "$f" ] && stop_pid "$(cat "$f")"
    done
    return 0
}

cleanup() {
    for pid in $PIDS; do stop_pid "$pid"; done
    PIDS=""
    stop_helper
    stop_pid "$POLKIT_PID"
    stop_pid "$DBUS_PID"
    stop_pid "$XVFB_PID"
    restore
    if id "$E2E_USER" >/dev/null 2>&1; then
        uid=$(id -u "$E2E_USER")
        userdel -r "$E2E_USER" >/dev/null 2>&1 || userdel "$E2E_USER" || true
        rm -rf "/tmp/cardovel-$uid"
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

set_aside

# --- a display, a private system bus and polkitd ----------------------------
n=140
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
export DISPLAY=":$n"
Xvfb "$DISPLAY" -screen 0 1280x900x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
i=0
until xdotool getdisplaygeometry >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -lt 100 ] || fail "Xvfb did not start"; sleep 0.1
done

mount -t tmpfs tmpfs /run/dbus
mkdir "$WORK/rules"
cat >"$WORK/rules/50-$NAME.rules" <<EOF
polkit.addRule(function(action, subject) {
    if (action.id == "org.freedesktop.policykit.exec" && subject.user == "$E2E_USER")
        return polkit.Result.YES;
});
EOF
mount --bind "$WORK/rules" /etc/polkit-1/rules.d
DBUS_PID=$(dbus-daemon --system --fork --print-pid | head -n 1)
/usr/lib/polkit-1/polkitd --no-debug >"$WORK/polkitd.log" 2>&1 &
POLKIT_PID=$!
i=0
until dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.PolicyKit1 2>/dev/null | grep -q "boolean true"; do
    i=$((i + 1)); [ $i -lt 200 ] || fail "polkitd did not take its name"; sleep 0.1
done

# --- one start ----------------------------------------------------------------

# The process started from the copy in /Applications (found by its program).
copy_pid() {
    for d in /proc/[0-9]*; do
        if [ "$(readlink "$d/exe" 2>/dev/null)" = /Applications/Cardovel.app/Contents/MacOS/Cardovel ]; then
            echo "${d#/proc/}"
            return 0
        fi
    done
    return 1
}

# Answers the start-up notice ("Preview") with Continue (Escape), whenever it
# shows, for as long as the run lasts.
answer_notices() {
    while :; do
        for w in $(xdotool search --onlyvisible --name '^Preview$' 2>/dev/null); do
            xdotool windowfocus --sync "$w" key Escape 2>/dev/null || true
        done
        sleep 0.3
    done
}

# Where another part of the installation checks what it installed, once the
# copy shows its main window (as root or as the user: $1).
after_startup() {
    :
}

# run_start WHO COMMAND: WHO is root or the user; COMMAND starts Cardovel the
# way the README says, with a PDF.
run_start() {
    who=$1
    command=$2
    log="$ARTIFACTS/startup-e2e-$who.log"
    : >"$log"
    chmod 666 "$log"
    answer_notices &
    PIDS="$PIDS $!"
    notices=$!
    env DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb \
        QT_LOGGING_RULES="cardovel.authorization.info=true;cardovel.startup.info=true" \
        sh -c "$command" >>"$log" 2>&1 &
    first=$!
    PIDS="$PIDS $first"
    # The first copy installs, moves itself and ends.
    i=0
    while kill -0 "$first" 2>/dev/null; do
        i=$((i + 1)); [ $i -lt 3000 ] || fail "$who: the first start did not end (log: $log)"; sleep 0.1
    done
    wait "$first" || fail "$who: the first start ended with $? (log: $log)"
    [ -d /Applications/Cardovel.app ] || fail "$who: nothing in /Applications (log: $log)"
    [ "$(stat -c %U:%a /Applications)" = root:755 ] || fail "$who: /Applications is $(stat -c %U:%a /Applications)"
    [ "$(stat -c %U /Applications/Cardovel.app)" = root ] || fail "$who: the copy is not root's"
    # The copy runs and reaches its main page.
    i=0
    until pid=$(copy_pid); do
        i=$((i + 1)); [ $i -lt 300 ] || fail "$who: the copy did not start (log: $log)"; sleep 0.1
    done
    PIDS="$PIDS $pid"
    i=0
    # One line from the first copy, one from the copy in /Applications.
    until [ "$(grep -c "start-up done: the main page shows" "$log")" -ge 2 ]; do
        kill -0 "$pid" 2>/dev/null || fail "$who: the copy ended (log: $log)"
        i=$((i + 1)); [ $i -lt 3000 ] || fail "$who: no main page (log: $log)"; sleep 0.1
    done
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "$who: the copy ended after its start-up (log: $log)"
    xdotool search --onlyvisible --pid "$pid" --name '^Cardovel$' >/dev/null || fail "$who: no visible main window"
    # Nothing but the main window: no message of a failed step.
    windows=$(xdotool search --onlyvisible --pid "$pid" --class '.' | wc -l)
    [ "$windows" -eq 1 ] || fail "$who: the copy shows $windows windows (log: $log)"
    tr '\0' '\n' <"/proc/$pid/cmdline" | grep -qxF "$PDF" || fail "$who: the copy did not get the PDF"
    if command -v import >/dev/null 2>&1; then
        import -window root "$ARTIFACTS/startup-e2e-$who.png" 2>/dev/null || true
    fi
    after_startup "$who"
    stop_pid "$notices"
    stop_pid "$pid"
    stop_helper
    PIDS=""
}

# --- as root: the README's command ----------------------------------------------
PDF="$WORK/Label One.pdf"
printf '%%PDF-1.4\n' >"$PDF"
chmod 644 "$PDF"
if [ "$BUILD" = "$SOURCE/build" ]; then
    START="cd '$SOURCE' && sh scripts/start.sh '$PDF'"
else
    # The script's own steps, for a build folder of another name.
    START="cd '$SOURCE' && sh scripts/setup-deps.sh && exec '$BUNDLE/Contents/MacOS/Cardovel' '$PDF'"
fi
run_start root "$START"
grep -q "starting the root broker" "$ARTIFACTS/startup-e2e-root.log" && fail "root: a root broker was started"
restore
set_aside

# --- as a normal user, with an administrator's rights ---------------------------
useradd -m -s /bin/sh -G sudo,lpadmin "$E2E_USER"
HOME_DIR=$(getent passwd "$E2E_USER" | cut -d: -f6)
# The user's own checkout and build: the start script's folder and the same
# bundle, in a folder of the user's (the source folder may be closed to the
# user). The script's steps run as the user; the build is already made.
mkdir -p "$HOME_DIR/cardovel/build"
cp -R "$SOURCE/scripts" "$HOME_DIR/cardovel/"
cp -R --preserve=mode,timestamps "$BUNDLE" "$HOME_DIR/cardovel/build/"
cp "$PDF" "$HOME_DIR/Label One.pdf"
chown -R "$E2E_USER:" "$HOME_DIR"
PDF="$HOME_DIR/Label One.pdf"
run_start user "su $E2E_USER -c \"cd '$HOME_DIR/cardovel' && sh scripts/setup-deps.sh && exec build/Cardovel.app/Contents/MacOS/Cardovel '$PDF'\""
brokers=$(grep -c "starting the root broker" "$ARTIFACTS/startup-e2e-user.log" || true)
[ "$brokers" -eq 1 ] || fail "user: the password was asked for $brokers times (log: $ARTIFACTS/startup-e2e-user.log)"
echo "PASS"
