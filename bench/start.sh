#!/bin/bash
# Steady start of Cardovel to its main window against the start of another
# Qt Widgets program of this machine, Qt Designer, to its first window, both
# whole processes, offscreen, in interleaved runs (median of RUNS). A Qt
# generic plugin of the bench (firstwindow) ends each program as its first
# window (for Cardovel: the main window) is shown, so both are timed the same
# way, from process start to that moment.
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
DESIGNER=/usr/lib/qt6/bin/designer
for f in "$PROGRAM" "$BUNDLE" "$PLUGINS/generic/libfirstwindow.so"; do
  [ -e "$f" ] || { echo "missing $f: build the bench target's dependencies first" >&2; exit 2; }
done
[ -x "$DESIGNER" ] || { echo "Qt Designer is not installed (apt-get install qt6-tools-dev-tools)" >&2; exit 2; }
SERVERBIN=$(grep -o 'CARDOVEL_CUPS_SERVERBIN="[^"]*"' "$BUILD/build.ninja" | head -1 | cut -d'"' -f2)
SERVERBIN=${SERVERBIN:-/usr/lib/cups}

ROOT=$(mktemp -d /tmp/cardovel-bench-start-i16.XXXXXX)
trap 'rm -rf "$ROOT"' EXIT
mkdir -p "$ROOT/Applications" "$ROOT$SERVERBIN/backend" "$ROOT$SERVERBIN/filter"
cp -a "$BUNDLE" "$ROOT/Applications/"
export QT_QPA_PLATFORM=offscreen
# Designer's settings stay in the temporary folder too.
export HOME="$ROOT/home" XDG_CONFIG_HOME="$ROOT/home/.config"
mkdir -p "$HOME"

exec 9>/tmp/cardovel-system.lock
flock 9
"$PROGRAM" --root "$ROOT" --screenshot "$ROOT/first.png" >"$ROOT/first.log" 2>&1 \
  || { cat "$ROOT/first.log" >&2; echo "first start failed" >&2; exit 1; }

ms_until_window() {  # class command... -> milliseconds, or FAIL
  local class=$1; shift
  local start end
  start=$(date +%s%N)
  QT_PLUGIN_PATH="$PLUGINS" QT_QPA_GENERIC_PLUGINS=firstwindow FIRSTWINDOW_CLASS="$class" \
    timeout 60 "$@" >/dev/null 2>"$ROOT/run.err"
  end=$(date +%s%N)
  grep -q '^firstwindow: ' "$ROOT/run.err" || { echo FAIL; return; }
  echo $(( (end - start) / 1000000 ))
}

: >"$ROOT/runs"
for i in $(seq "$RUNS"); do
  a=$(ms_until_window "" "$DESIGNER")
  c=$(ms_until_window Window1 "$PROGRAM" --root "$ROOT")
  echo "start pair $i: designer $a ms, cardovel $c ms" >&2
  [ "$a" != FAIL ] && [ "$c" != FAIL ] || { cat "$ROOT/run.err" >&2; exit 1; }
  echo "$a $c" >>"$ROOT/runs"
done
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
an=$(awk '{print $1}' "$ROOT/runs" | median)
cn=$(awk '{print $2}' "$ROOT/runs" | median)
awk -v a="$an" -v c="$cn" 'BEGIN {
  printf "ROW|steady start to the main window (anchor: Qt Designer to its first window)|%.3f s|%.3f s|%.2f|-\n", a / 1000, c / 1000, c / a
}'
