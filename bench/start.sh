#!/bin/bash
# Steady start of Cardovel against the start of another Qt Widgets program
# of this machine, Qt Designer, both whole processes on an X display of
# their own (Xvfb), in interleaved runs (median of RUNS). A Qt generic plugin
# of the bench (firstwindow) ends each program once its first window is
# shown and the program is idle, so both are timed the same way, from
# process start to that moment. For Cardovel the window counts from the
# moment it shows its first wizard page or the Maintenance page (the tab
# panel of its main page), not the busy page it shows first.
#
# First starts into empty system roots: the installation's own account of
# its time (from its first step to the main page's data loaded) and of its
# root steps and root brokers (each broker one pkexec start for a user who
# is not root), against the same result made the plainest way: one
# cp -a of every folder and file that installation put in place, with
# their owners, modes and times, into another empty root.
#
# The same start is also timed with the browser engine's core library
# preloaded: how the program started while it linked the engine, whose
# library makes Qt build a shared OpenGL context at every start. And the
# help view's first page is timed both ways (helpview_bench).
#
# Cardovel runs as cardovel_in_root: the real program with its system root in
# a temporary folder. A first start there installs the components; the timed
# starts find everything current. The start binds the Relayon port, so the
# whole script runs under the machine-wide lock.
# usage: bench/start.sh BUILD_DIR   (as root)
set -u
BUILD=$(readlink -f "${1:-build}")
RUNS=${RUNS:-7}
PROGRAM="$BUILD/tests/mainwindow/cardovel_in_root"
BUNDLE="$BUILD/Cardovel.app"
PLUGINS="$BUILD/bench/plugins"
HELPVIEW="$BUILD/bench/helpview_bench"
TRUST="$BUILD/tests/wizard/libhelp_view_trust.so"
DESIGNER=/usr/lib/qt6/bin/designer
ENGINE=$(ldconfig -p | awk '/libQt6WebEngineCore\.so\.6 / {print $NF; exit}')
for f in "$PROGRAM" "$BUNDLE" "$PLUGINS/generic/libfirstwindow.so" "$HELPVIEW" "$TRUST" "$ENGINE"; do
  [ -e "$f" ] || { echo "missing $f: build the bench target's dependencies first" >&2; exit 2; }
done
[ -x "$DESIGNER" ] || { echo "Qt Designer is not installed (apt-get install qt6-tools-dev-tools)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (apt-get install xvfb)" >&2; exit 2; }
SERVERBIN=$(grep -o 'CARDOVEL_CUPS_SERVERBIN="[^"]*"' "$BUILD/build.ninja" | head -1 | cut -d'"' -f2)
SERVERBIN=${SERVERBIN:-/usr/lib/cups}

ROOT=$(mktemp -d /tmp/cardovel-bench-start-i16.XXXXXX)
XPID=
cleanup() {
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
  rm -rf "$ROOT"
}
trap cleanup EXIT
mkdir -p "$ROOT/Applications" "$ROOT$SERVERBIN/backend" "$ROOT$SERVERBIN/filter"
cp -a "$BUNDLE" "$ROOT/Applications/"
# Designer's settings stay in the temporary folder too.
export HOME="$ROOT/home" XDG_CONFIG_HOME="$ROOT/home/.config" XDG_RUNTIME_DIR="$ROOT/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# A display of our own: Xvfb picks a free number and tells it on a pipe.
exec 8<> <(:)
Xvfb -displayfd 8 -screen 0 1280x1024x24 -nolisten tcp >"$ROOT/xvfb.log" 2>&1 &
XPID=$!
read -r -t 20 -u 8 DISPLAYNUM || { cat "$ROOT/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$DISPLAYNUM" QT_QPA_PLATFORM=xcb
echo "display $DISPLAY; load: $(cut -d' ' -f1-3 /proc/loadavg)" >&2

exec 9>/tmp/cardovel-system.lock
flock 9
"$PROGRAM" --root "$ROOT" --screenshot "$ROOT/first.png" >"$ROOT/first.log" 2>&1 \
  || { cat "$ROOT/first.log" >&2; echo "first start failed" >&2; exit 1; }

ms_until_ready() {  # class page preload command... -> milliseconds, or FAIL
  local class=$1 page=$2 preload=$3; shift 3
  local start end
  start=$(date +%s%N)
  LD_PRELOAD="$preload" QT_PLUGIN_PATH="$PLUGINS" QT_QPA_GENERIC_PLUGINS=firstwindow \
    FIRSTWINDOW_CLASS="$class" FIRSTWINDOW_PAGE="$page" \
    timeout 60 "$@" >/dev/null 2>"$ROOT/run.err"
  end=$(date +%s%N)
  grep -q '^firstwindow: ' "$ROOT/run.err" || { echo FAIL; return; }
  echo $(( (end - start) / 1000000 ))
}

: >"$ROOT/runs"
for i in $(seq "$RUNS"); do
  a=$(ms_until_ready "" "" "" "$DESIGNER")
  c=$(ms_until_ready Window1 TabPanel1 "" "$PROGRAM" --root "$ROOT")
  e=$(ms_until_ready Window1 TabPanel1 "$ENGINE" "$PROGRAM" --root "$ROOT")
  echo "start run $i: designer $a ms, cardovel $c ms, cardovel with the engine at start $e ms" >&2
  [ "$a" != FAIL ] && [ "$c" != FAIL ] && [ "$e" != FAIL ] || { cat "$ROOT/run.err" >&2; exit 1; }
  echo "$a $c $e" >>"$ROOT/runs"
done

# First starts, each into a root of its own.
: >"$ROOT/first"
for i in $(seq "$RUNS"); do
  fresh="$ROOT/first-$i"
  mkdir -p "$fresh/Applications" "$fresh$SERVERBIN/backend" "$fresh$SERVERBIN/filter"
  cp -a "$BUNDLE" "$fresh/Applications/"
  "$PROGRAM" --root "$fresh" --screenshot "$fresh/first.png" >"$fresh/log" 2>&1 \
    || { cat "$fresh/log" >&2; echo "first start failed" >&2; exit 1; }
  line=$(grep -o 'installation checked in [0-9]* ms: [0-9]* root steps in [0-9]* root brokers' "$fresh/log") \
    || { cat "$fresh/log" >&2; echo "the first start did not report its installation" >&2; exit 1; }
  # The anchor: what the installation made (all but the bundle that the
  # bench put in place and the start's own log and picture), copied.
  made=$(cd "$fresh" && ls -A | grep -vx -e Applications -e first.png -e log)
  [ -n "$made" ] || { echo "the first start made nothing" >&2; exit 1; }
  mkdir "$fresh-copy"
  start=$(date +%s%N)
  # shellcheck disable=SC2086 # one word per item made
  (cd "$fresh" && cp -a $made "$fresh-copy/") || { echo "the anchor's copy failed" >&2; exit 1; }
  end=$(date +%s%N)
  copy=$(( (end - start) / 1000000 ))
  echo "first start $i: $line; cp -a of the same: $copy ms" >&2
  echo "$line" | awk -v copy="$copy" '{print $4, $6, $10, copy}' >>"$ROOT/first"
  rm -rf "$fresh" "$fresh-copy"
done
flock -u 9

# The help view's first page, the engine loaded then against loaded at start.
: >"$ROOT/help"
for i in $(seq "$RUNS"); do
  before=$(LD_PRELOAD="$ENGINE" "$HELPVIEW" "$TRUST" 2>"$ROOT/help.err") || { cat "$ROOT/help.err" >&2; exit 1; }
  now=$("$HELPVIEW" "$TRUST" 2>"$ROOT/help.err") || { cat "$ROOT/help.err" >&2; exit 1; }
  echo "help view run $i: engine at start: application $(echo "$before" | cut -d' ' -f1) ms, first page $(echo "$before" | cut -d' ' -f2) ms; engine at first use: application $(echo "$now" | cut -d' ' -f1) ms, first page $(echo "$now" | cut -d' ' -f2) ms" >&2
  echo "$before $now" >>"$ROOT/help"
done

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
col() { awk -v c="$2" '{print $c}' "$1" | median; }
an=$(col "$ROOT/runs" 1) cn=$(col "$ROOT/runs" 2) en=$(col "$ROOT/runs" 3)
hb=$(col "$ROOT/help" 2) hn=$(col "$ROOT/help" 4)
fi=$(col "$ROOT/first" 1) fs=$(col "$ROOT/first" 2) fk=$(col "$ROOT/first" 3) fc=$(col "$ROOT/first" 4)
awk -v a="$an" -v c="$cn" -v e="$en" -v hb="$hb" -v hn="$hn" -v fi="$fi" -v fs="$fs" -v fk="$fk" -v fc="$fc" 'BEGIN {
  printf "ROW|steady start to the first wizard page, shown and idle (anchor: Qt Designer to its first window, shown and idle; Xvfb)|%.3f s|%.3f s|%.2f|<= 0.5 %s\n", a / 1000, c / 1000, c / a, (c / a <= 0.5) ? "met" : "NOT MET"
  printf "ROW|steady start, the browser engine loaded at first use (anchor: the same start with it loaded at start, as when it was linked)|%.3f s|%.3f s|%.2f|< 1 %s\n", e / 1000, c / 1000, c / e, (c < e) ? "met" : "NOT MET"
  # The goal: the comparisons, root steps, owners, modes and access
  # entries of the installation cost at most twenty times the plain copy
  # of what they make (5 to 14 times on a busy 8-core machine: 0.6 to
  # 0.9 s against 0.04 to 0.18 s).
  if (fc < 1) fc = 1
  printf "ROW|first start into an empty system, the installation: %d root steps in %d root broker(s) (anchor: cp -a of the same folders and files, owners, modes and times, into an empty root)|%.3f s|%.3f s|%.2f|<= 20 %s\n", fs, fk, fc / 1000, fi / 1000, fi / fc, (fi / fc <= 20) ? "met" : "NOT MET"
  printf "ROW|help view, first use to its first page loaded (anchor: the engine loaded at start)|%.3f s|%.3f s|%.2f|-\n", hb / 1000, hn / 1000, hn / hb
}'
