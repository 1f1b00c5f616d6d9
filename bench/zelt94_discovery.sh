#!/bin/bash
# zelt94's discovery run against `avahi-browse -rtp _ipp._tcp` (the one
# printer type published here) on the same daemon, with N printers published
# on the network side of two network namespaces that the script creates and
# removes (root needed; nothing leaves the namespaces).
#
#   bash bench/zelt94_discovery.sh BUILD_DIR [N...]     (default N: 10 100 300 1000)
#
# Each size gets namespaces of its own, so no daemon remembers the services of
# another size. Runs come in interleaved pairs (anchor, then zelt94), each
# after a 3-second quiet gap: a browse started straight after another one is
# answered from the daemon's cache and is not comparable. Medians of RUNS
# pairs. Prints table rows ("ROW|work|anchor|project|ratio|goal") on standard
# output, progress on standard error.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=$(cd "${1:-$HERE/../build}" && pwd) || { echo "no build folder" >&2; exit 1; }
shift
SIZES=${*:-10 100 300 1000}
RUNS=${RUNS:-3}
ZELT="$BUILD/dirbackend/zelt94"
PUBLISH="$BUILD/tests/dirbackend/zelt_publish_many"
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package: time)" >&2; exit 1; }
for f in "$ZELT" "$PUBLISH"; do
  [ -x "$f" ] || { echo "missing $f: build first (cmake --build $BUILD)" >&2; exit 1; }
done
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

if [ -z "${ZELT_BENCH_N:-}" ]; then
  for N in $SIZES; do ZELT_BENCH_N=$N bash "$0" "$BUILD" || exit 1; done
  exit 0
fi

. "$HERE/../tests/dirbackend/netns/lib.sh"
zt_setup
N=$ZELT_BENCH_N
zt_bg "$ZT_NS_NET" "$ZT_DIR/publish.$N" "$PUBLISH" "$N" "Bench" _ipp._tcp "ty=Acme LP-2" "pdl=application/pdf"
zt_wait_for 120 grep -q "^ready $N\$" "$ZT_DIR/publish.$N" || die "publisher of $N not ready"
zt_wait_visible "$N" 300

run() {  # program -> "wall peak_KiB found" on stdout
  local prog=$1 cmd
  if [ "$prog" = zelt94 ]; then cmd=("$ZELT"); else cmd=(avahi-browse -rtp _ipp._tcp); fi
  sleep 3
  # ip netns exec and env exec the program in turn, so GNU time's figures
  # are the program's own.
  /usr/bin/time -f '%e %M %x' -o "$ZT_DIR/time" \
    ip netns exec "$ZT_NS_HOST" env DBUS_SYSTEM_BUS_ADDRESS="unix:path=$ZT_DIR/host/bus" \
    "${cmd[@]}" >"$ZT_DIR/out" 2>"$ZT_DIR/err"
  local wall rss rc got
  read -r wall rss rc <"$ZT_DIR/time"
  [ "$rc" = 0 ] || die "$prog exited with $rc"
  if [ "$prog" = zelt94 ]; then
    # Reported with the make and model of its TXT record, each once.
    got=$(grep -o '^network zelt94://[^ ]* "Acme Acme LP-2" "Bench [0-9]*" ' "$ZT_DIR/out" | awk '{print $NF}' | sort -u | wc -l)
    grep -q 'reporting what was found' "$ZT_DIR/err" && note "zelt94 run with N=$N was cut short"
  else
    got=$(grep '^=;[^;]*;IPv4;Bench\\032' "$ZT_DIR/out" | awk -F';' '{print $4}' | sort -u | wc -l)
  fi
  echo "$wall $rss $got"
}

: >"$ZT_DIR/runs"
for i in $(seq "$RUNS"); do
  echo "anchor $(run avahi-browse)" >>"$ZT_DIR/runs"
  echo "zelt94 $(run zelt94)" >>"$ZT_DIR/runs"
  note "N=$N pair $i: $(tail -2 "$ZT_DIR/runs" | tr '\n' ' ')"
done
col() { awk -v p="$1" -v c="$2" '$1==p {print $c}' "$ZT_DIR/runs" | median; }
aw=$(col anchor 2) am=$(col anchor 3) zw=$(col zelt94 2) zm=$(col zelt94 3)
fewest_z=$(awk '$1=="zelt94" {print $4}' "$ZT_DIR/runs" | sort -n | head -1)
fewest_a=$(awk '$1=="anchor" {print $4}' "$ZT_DIR/runs" | sort -n | head -1)
# The wall-time bound is the pacing's own formula, from its constants in
# dirbackend/discovery.h: a report pass after each quiet period, two passes
# per batch of at most kMaxOpenQueries open TXT queries (one opens them, the
# next reports the answers), and one more to find nothing left, each pass
# allowed a fifth more than the quiet period for its own work and the
# replies' arrival (the passes run about 0.52 s apart where the quiet
# period is 0.5 s). On top of it, the anchor: the browse and resolve that
# both programs wait for. A bound that is the pacing itself cannot be
# crossed by noise, only by a pacing that got slower.
quiet=$(sed -n 's/^constexpr int kQuietPeriodMs = \([0-9]*\);.*/\1/p' "$HERE/../dirbackend/discovery.h")
batch=$(sed -n 's/^constexpr int kMaxOpenQueries = \([0-9]*\);.*/\1/p' "$HERE/../dirbackend/discovery.h")
[ -n "$quiet" ] && [ -n "$batch" ] || die "the pacing's constants are not in dirbackend/discovery.h"
awk -v aw="$aw" -v zw="$zw" -v am="$am" -v zm="$zm" -v n="$N" -v fz="$fewest_z" -v fa="$fewest_a" \
    -v quiet="$quiet" -v batch="$batch" 'BEGIN {
  passes = 2 * int((n + batch - 1) / batch) + 1
  bound = aw + passes * quiet * 1.2 / 1000
  limit = bound / aw
  printf "ROW|discovery, %d services: wall time (anchor: avahi-browse -rtp _ipp._tcp on the same daemon)|%.2f s|%.2f s|%.2f|<= %.2f (anchor + %d passes x %.2f s: %.2f s) %s\n",
         n, aw, zw, zw / aw, limit, passes, quiet * 1.2 / 1000, bound, (zw <= bound) ? "met" : "NOT MET"
  printf "ROW|discovery, %d services: peak memory (anchor: the same avahi-browse)|%d KiB|%d KiB|%.2f|<= 3 %s\n",
         n, am, zm, zm / am, (zm / am <= 3) ? "met" : "NOT MET"
  printf "ROW|discovery, %d services: reported with make and model, fewest of runs (anchor: what the same avahi-browse found)|%d/%d found|%d/%d|-|all %s\n",
         n, fa, n, fz, n, (fz == n) ? "met" : "NOT MET"
}'
