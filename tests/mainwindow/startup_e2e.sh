#!/bin/sh
# Cardovel started as a new user would start it, on this machine's real
# system folders, with the real pkexec and a polkitd of our own:
#   1. as root, the README's command on a machine without Cardovel; then a
#      queue's PPD written as root; then starts from /Applications by a
#      normal user (member of sudo and lpadmin), twice, and by another such
#      user: none of these may ask for the password (no root broker);
#   2. again from a machine without Cardovel, the README's command from the
#      user's own clone: one password prompt (one root broker for the
#      installation and the move), through pkexec running the bundle's
#      broker (the installed one is not there yet); then, with a component
#      missing, a start from /Applications: one prompt, through the
#      installed broker and its own polkit action.
# Every first start must end on the main window of the copy in
# /Applications, with the launch's PDF handed to that copy, and show the
# start-up notice once. Everything the start-up writes is set aside before
# and put back after, and the script checks that the machine is as before.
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
E2E_OTHER=cve2e-i14b
ACTION=com.varnholt-group.cardovel.root-broker
BROKER=/usr/libexec/cardovel/cardovel-root-broker

if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: the real system folders and a test user need root"
    exit 77
fi
# Each program the test drives, with the Debian package that has it.
for need in Xvfb:xvfb xdotool:xdotool unshare:util-linux flock:util-linux dbus-daemon:dbus-daemon \
            dbus-send:dbus-bin pkexec:pkexec pkaction:polkitd useradd:passwd userdel:passwd su:util-linux; do
    tool=${need%%:*}
    command -v "$tool" >/dev/null 2>&1 \
        || { echo "skipped: the program $tool is missing (install the package ${need#*:})"; exit 77; }
done
[ -x /usr/lib/polkit-1/polkitd ] \
    || { echo "skipped: polkitd (/usr/lib/polkit-1/polkitd) is missing (install the package polkitd)"; exit 77; }

# The polkitd of this test must not be the machine's: everything runs in a
# mount namespace of its own, with a private /run/dbus and our rule folder.
if [ -z "${CARDOVEL_E2E_INSIDE:-}" ]; then
    CARDOVEL_E2E_INSIDE=1 exec unshare -m --propagation private sh "$0" "$@"
fi

# Other helpers' tests use the same real folders: one at a time. The wait
# is bounded well inside the test's own time limit (its work takes a few
# minutes): a lock held longer, by another run of this test or the start
# benchmark, ends in a skip that names the holder instead of a failure.
LOCK=/tmp/cardovel-system.lock
exec 9>"$LOCK"
if ! flock -w 240 9; then
    # The processes that have the lock file open (the kernel's list of
    # locks names only the flock that took it, long gone).
    held_by=""
    for fd in $(find /proc/[0-9]*/fd -maxdepth 1 -lname "$LOCK" 2>/dev/null 9>&-); do
        pid=${fd#/proc/}
        pid=${pid%%/*}
        [ "$pid" != $$ ] || continue
        held_by="$held_by pid $pid ($(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | cut -c1-160))"
    done
    echo "skipped: the system folders' lock $LOCK was held for 240 s by${held_by:- another process}"
    exit 77
fi

mkdir -p "$ARTIFACTS"
WORK=$(mktemp -d "/var/tmp/$NAME.XXXXXX")
chmod 755 "$WORK"
# Root's starts keep their user files (the LaunchAgents folder, Qt's
# settings) in a home of the test's, removed with it, not in /root.
mkdir -m 0700 "$WORK/root-home"
export HOME="$WORK/root-home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
BACKUP="$WORK/backup"
mkdir "$BACKUP"
BUNDLE="$BUILD/Cardovel.app"

# Every system place the start-up writes; what another part of the
# installation comes to write goes into this list too. The launch agent's
# session files (the autostart entry, the user service, its timer and the
# timer's link that enables it) and the root broker's program and polkit
# action are named one by one: their folders hold other programs' files.
BACKENDS=$(ls "$BUNDLE/Contents/Resources/Varnholt/Backend")
LABEL=com.varnholt-group.helper
PLACES="/Applications /Library /var/lib/cardovel
 /etc/xdg/autostart/$LABEL.desktop /etc/systemd/user/$LABEL.service /etc/systemd/user/$LABEL.timer
 /etc/systemd/user/timers.target.wants/$LABEL.timer /usr/libexec/cardovel
 /usr/share/polkit-1/actions/$ACTION.policy"
for b in $BACKENDS; do
    PLACES="$PLACES /usr/lib/cups/backend/$b"
done
# Folders the start-up makes when they are missing: removed again when
# they were missing before.
FOLDERS="/etc/xdg/autostart /etc/systemd/user/timers.target.wants /etc/systemd/user /usr/share/polkit-1/actions"
MISSING_FOLDERS=""
for f in $FOLDERS; do
    [ -d "$f" ] || MISSING_FOLDERS="$MISSING_FOLDERS $f"
done

# What the places and folders look like now, to compare at the end: each
# place with all it holds (times too), each folder with its entries' names
# (its own time changes with every entry added and removed).
snapshot() {
    for p in $PLACES; do
        if [ -e "$p" ] || [ -L "$p" ]; then
            find "$p" -xdev -printf '%p %y %m %u:%g %s %T@ %l\n' 2>/dev/null | sort
        else
            echo "$p absent"
        fi
    done
    for f in $FOLDERS; do
        if [ -d "$f" ]; then
            echo "$f $(stat -c '%a %U:%G' "$f"): $(ls -A "$f" | tr '\n' ' ')"
        else
            echo "$f absent"
        fi
    done
}

PIDS=""
MADE_RUN_DBUS=0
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
SET_ASIDE=0
set_aside() {
    for p in $PLACES; do
        if [ -e "$p" ] || [ -L "$p" ]; then
            mkdir -p "$BACKUP$(dirname "$p")"
            mv "$p" "$BACKUP$p"
        fi
    done
    SET_ASIDE=1
}

# Removes what the runs made and puts back what was there (once per
# set_aside, so that the trap's call after an explicit one changes nothing).
restore() {
    [ "$SET_ASIDE" -eq 1 ] || return 0
    for p in $PLACES; do
        rm -rf "$p"
        if [ -e "$BACKUP$p" ] || [ -L "$BACKUP$p" ]; then
            mv "$BACKUP$p" "$p"
        fi
    done
    for f in $MISSING_FOLDERS; do
        rmdir "$f" 2>/dev/null || true
    done
    SET_ASIDE=0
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
    if [ "$MADE_RUN_DBUS" -eq 1 ]; then
        umount /run/dbus 2>/dev/null || true
        rmdir /run/dbus 2>/dev/null || true
    fi
    restore
    for u in "$E2E_USER" "$E2E_OTHER"; do
        if id "$u" >/dev/null 2>&1; then
            uid=$(id -u "$u")
            userdel -r "$u" >/dev/null 2>&1 || userdel "$u" || true
            # Qt's own runtime folder and the spool folders too: a later
            # user of the same name but another number must not find them.
            rm -rf "/tmp/cardovel-$uid" "/tmp/runtime-$u" /tmp/cardovel-spool-"$uid"-*
        fi
    done
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

BEFORE=$(snapshot)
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

# The private system bus's socket folder, and polkitd's rule folder that
# the test's rule takes the place of. A machine where no system bus has run
# (a container, a chroot) lacks /run/dbus: the test makes it, and removes it
# at the end.
if [ ! -d /run/dbus ]; then
    mkdir -p /run/dbus \
        || fail "/run/dbus, the folder of the system bus's socket, is missing and could not be made"
    MADE_RUN_DBUS=1
fi
mount -t tmpfs tmpfs /run/dbus || fail "could not mount a private folder on /run/dbus for the test's system bus"
[ -d /etc/polkit-1/rules.d ] \
    || fail "/etc/polkit-1/rules.d, polkit's rule folder, is missing: reinstall the package polkitd"
mkdir "$WORK/rules"
# The test's users are let through without a password: by pkexec's own
# action before the broker's is installed, by the broker's own after.
cat >"$WORK/rules/50-$NAME.rules" <<EOF
polkit.addRule(function(action, subject) {
    if ((action.id == "org.freedesktop.policykit.exec" || action.id == "$ACTION")
        && (subject.user == "$E2E_USER" || subject.user == "$E2E_OTHER"))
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

# Answers the start-up notice with Continue (Escape), whenever it shows,
# for as long as the run lasts; each notice answered is a line of $1.
answer_notices() {
    answered=""
    while :; do
        for w in $(xdotool search --onlyvisible --name '^Important Setup Information$' 2>/dev/null); do
            case " $answered " in *" $w "*) ;; *) answered="$answered $w"; echo "$w" >>"$1" ;; esac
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
    : >"$WORK/notices-$who"
    answer_notices "$WORK/notices-$who" &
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
    # One notice for the whole first start: the copy that the move started
    # does not show it again.
    shown=$(wc -l <"$WORK/notices-$who")
    [ "$shown" -eq 1 ] || fail "$who: the start-up notice showed $shown times"
    stop_pid "$pid"
    stop_helper
    PIDS=""
}

# run_installed WHO USER: USER starts the copy in /Applications, which must
# reach its main page; BROKERS gets the number of root brokers it started
# (password prompts).
run_installed() {
    who=$1
    user=$2
    log="$ARTIFACTS/startup-e2e-$who.log"
    : >"$log"
    chmod 666 "$log"
    : >"$WORK/notices-$who"
    answer_notices "$WORK/notices-$who" &
    PIDS="$PIDS $!"
    notices=$!
    env DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb \
        QT_LOGGING_RULES="cardovel.authorization.info=true;cardovel.startup.info=true" \
        su "$user" -c "exec /Applications/Cardovel.app/Contents/MacOS/Cardovel" >>"$log" 2>&1 &
    started=$!
    PIDS="$PIDS $started"
    i=0
    until grep -q "start-up done: the main page shows" "$log"; do
        kill -0 "$started" 2>/dev/null || fail "$who: the start ended (log: $log)"
        i=$((i + 1)); [ $i -lt 3000 ] || fail "$who: no main page (log: $log)"; sleep 0.1
    done
    pid=$(copy_pid) || fail "$who: no process of the copy"
    windows=$(xdotool search --onlyvisible --pid "$pid" --class '.' | wc -l)
    [ "$windows" -eq 1 ] || fail "$who: the start shows $windows windows (log: $log)"
    stop_pid "$notices"
    stop_pid "$pid"
    stop_pid "$started"
    stop_helper
    PIDS=""
    BROKERS=$(grep -c "starting the root broker" "$log" || true)
}

make_user() {
    useradd -m -s /bin/sh -G sudo,lpadmin "$1"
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

# --- later starts, after a start as root and a queue installed ------------------
"$BUILD/tests/mainwindow/write_queue_ppd" "$BUNDLE/Contents/Resources/" "E2E Desk" >/dev/null \
    || fail "the queue's PPD could not be written"
make_user "$E2E_USER"
make_user "$E2E_OTHER"
for run in user-later-1:$E2E_USER user-later-2:$E2E_USER other-user:$E2E_OTHER; do
    run_installed "${run%%:*}" "${run#*:}"
    [ "$BROKERS" -eq 0 ] || fail "${run%%:*}: the password was asked for $BROKERS times (log: $ARTIFACTS/startup-e2e-${run%%:*}.log)"
done
restore
set_aside

# --- as a normal user, with an administrator's rights ---------------------------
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

# --- the broker's own polkit action ---------------------------------------------
# Installed by that first start, and known to polkitd with its message and
# the broker's program.
pkaction --action-id "$ACTION" --verbose >"$WORK/action" 2>&1 || fail "polkitd does not know $ACTION"
grep -q "message: *Cardovel" "$WORK/action" || fail "the action has no message of Cardovel's: $(cat "$WORK/action")"
grep -q "org.freedesktop.policykit.exec.path -> $BROKER" "$WORK/action" || fail "the action does not name $BROKER"
# A component gone: the next start asks once, through the broker's program.
rm -f "/usr/lib/cups/backend/vusb"
run_installed user-repair "$E2E_USER"
[ "$BROKERS" -eq 1 ] || fail "user-repair: the password was asked for $BROKERS times"
grep -q "starting the root broker through /usr/bin/pkexec $BROKER" "$ARTIFACTS/startup-e2e-user-repair.log" \
    || fail "user-repair: pkexec was not asked to run $BROKER (log: $ARTIFACTS/startup-e2e-user-repair.log)"
[ -x /usr/lib/cups/backend/vusb ] || fail "user-repair: the missing backend was not put back"

# --- what the real pkexec passes on to the broker ------------------------------------
# A test names its temporary root in CARDOVEL_BROKER_ROOT; pkexec passes no
# such variable on, so the broker it starts refuses a place below that root
# as outside the suite's folders. Arguments pkexec does pass on: the broker
# takes none, and ends before it reads a request.
FAKE="$WORK/fake-root"
mkdir -p "$FAKE/Library/Printers/Varnholt"
chmod -R 755 "$FAKE"
ITEM="$FAKE/Library/Printers/Varnholt/made"
# The request: the number of words, then each word's length and bytes.
printf '5\n6\nrootfs5\nmkdir3\n7559\nroot:root%s\n%s' "${#ITEM}" "$ITEM" >"$WORK/request"
chmod 644 "$WORK/request"
su "$E2E_USER" -c "CARDOVEL_BROKER_ROOT='$FAKE' pkexec $BROKER <'$WORK/request'" >"$WORK/pkexec-env.out" 2>&1 || true
grep -q "^cardovel-root-broker ready" "$WORK/pkexec-env.out" || fail "pkexec did not run $BROKER: $(cat "$WORK/pkexec-env.out")"
grep -q "lies outside the suite's folders" "$WORK/pkexec-env.out" \
    || fail "the broker pkexec started saw CARDOVEL_BROKER_ROOT: $(cat "$WORK/pkexec-env.out")"
[ ! -e "$ITEM" ] || fail "the broker pkexec started made $ITEM"
status=0
su "$E2E_USER" -c "CARDOVEL_BROKER_ROOT='$FAKE' pkexec $BROKER --root '$FAKE' <'$WORK/request'" >"$WORK/pkexec-args.out" 2>&1 \
    || status=$?
[ "$status" -eq 2 ] || fail "the broker given --root through pkexec ended with $status: $(cat "$WORK/pkexec-args.out")"
! grep -q "ready" "$WORK/pkexec-args.out" || fail "the broker given --root read requests"
[ ! -e "$ITEM" ] || fail "the broker given --root made $ITEM"

# --- the machine as it was -------------------------------------------------------
restore
AFTER=$(snapshot)
if [ "$BEFORE" != "$AFTER" ]; then
    printf '%s\n' "$BEFORE" >"$ARTIFACTS/startup-e2e-before.txt"
    printf '%s\n' "$AFTER" >"$ARTIFACTS/startup-e2e-after.txt"
    fail "the system places differ from before the test: $(diff "$ARTIFACTS/startup-e2e-before.txt" "$ARTIFACTS/startup-e2e-after.txt" | head -20)"
fi
echo "PASS"
