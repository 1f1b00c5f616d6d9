#!/bin/bash
# Benchmark of zelt94's discovery run against `avahi-browse -arpt` on the
# same daemon, with N = 10 and 100 printers published on the network side of
# two network namespaces that the script creates and removes (root needed;
# nothing leaves the namespaces).
#
#   bash bench/zelt94_discovery.sh [BUILD_DIR]     (default: ./build)
#
# For each N it prints the median of 5 runs of wall time and peak memory
# (resident set) of both programs, their ratios, and whether zelt94 reported
# all N printers. avahi-browse -a browses every service type in the
# namespace, which holds only the printer services published here, and -r
# resolves each one as zelt94 queries each one's TXT record.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=$(cd "${1:-$HERE/../build}" && pwd) || { echo "no build folder" >&2; exit 1; }
ZELT="$BUILD/dirbackend/zelt94"
PUBLISH="$BUILD/tests/dirbackend/zelt_publish_many"
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package: time)" >&2; exit 1; }
for f in "$ZELT" "$PUBLISH"; do
  [ -x "$f" ] || { echo "missing $f: build first (cmake --build $BUILD)" >&2; exit 1; }
done
. "$HERE/../tests/dirbackend/netns/lib.sh"
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Each size runs in namespaces of its own, so no daemon remembers the
# services of another size.
if [ -z "${ZELT_BENCH_N:-}" ]; then
  printf '%-5s %-14s %10s %10s %s\n' N program wall_s peak_KiB reported
  for N in 10 100; do ZELT_BENCH_N=$N bash "$0" "$BUILD" || exit 1; done
  exit 0
fi

zt_setup
RUNS=5
for N in $ZELT_BENCH_N; do
  zt_bg "$ZT_NS_NET" "$ZT_DIR/publish.$N" "$PUBLISH" "$N" "Bench$N" _ipp._tcp "ty=Acme LP-2" "pdl=application/pdf"
  zt_wait_for 30 grep -q "^ready $N\$" "$ZT_DIR/publish.$N" || die "publisher of $N not ready"
  zt_wait_visible "$N" 60
  for prog in zelt94 avahi-browse; do
    : >"$ZT_DIR/$prog.$N.runs"
    for run in $(seq $RUNS); do
      if [ "$prog" = zelt94 ]; then cmd=("$ZELT"); else cmd=(avahi-browse -arpt); fi
      # ip netns exec and env exec the program in turn, so GNU time's
      # figures are the program's own (its peak RSS is at least theirs).
      /usr/bin/time -f '%e %M %x' -o "$ZT_DIR/time" \
        ip netns exec "$ZT_NS_HOST" env DBUS_SYSTEM_BUS_ADDRESS="unix:path=$ZT_DIR/host/bus" \
        "${cmd[@]}" >"$ZT_DIR/out" 2>/dev/null
      read -r wall rss rc <"$ZT_DIR/time"
      [ "$rc" = 0 ] || die "$prog exited with $rc"
      if [ "$prog" = zelt94 ]; then
        got=$(grep -c "^network zelt94://Bench$N%20" "$ZT_DIR/out")
      else
        got=$(grep -c "^=.*;Bench$N\\\\032" "$ZT_DIR/out")
      fi
      echo "$wall $rss $got" >>"$ZT_DIR/$prog.$N.runs"
    done
    wall=$(awk '{print $1}' "$ZT_DIR/$prog.$N.runs" | median)
    rss=$(awk '{print $2}' "$ZT_DIR/$prog.$N.runs" | median)
    got=$(awk '{print $3}' "$ZT_DIR/$prog.$N.runs" | sort -n | head -1)
    printf '%-5s %-14s %10s %10s %s\n' "$N" "$prog" "$wall" "$rss" "$got/$N (fewest of $RUNS runs)"
    eval "W_${prog//-/_}=$wall R_${prog//-/_}=$rss"
  done
  # zelt94 reports only after quiet half seconds: one pass to ask a batch
  # of at most 50 TXT records and one to report it, so its allowance over
  # avahi-browse is 2 * ceil(N/50) * 0.5 s.
  awk -v a="$W_zelt94" -v b="$W_avahi_browse" -v c="$R_zelt94" -v d="$R_avahi_browse" -v n="$N" \
    'BEGIN {allow = 2 * int((n + 49) / 50) * 0.5;
            printf "N=%s ratio zelt94/avahi-browse: wall %.2f, peak memory %.2f; zelt94 %s the quiet-period allowance (%.2f s <= %.2f + %.1f s); peak %s 10 MB\n",
                   n, a/b, c/d, (a <= b + allow) ? "within" : "OUTSIDE", a, b, allow, (c < 10240) ? "under" : "OVER"}'
done
