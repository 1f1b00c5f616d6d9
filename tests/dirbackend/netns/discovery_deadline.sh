#!/bin/bash
# A network that never falls quiet (services keep coming and going): no report
# pass can run, so after ten seconds without progress the run ends with status
# 0 and reports what it found.
# A SIGTERM ends a run at its next check, two end it at once, both status 0.
# usage: discovery_deadline.sh ZELT94 PUBLISH_MANY
set -u
ZELT=$1 PUBLISH=$2
. "$(dirname "$0")/lib.sh"
zt_setup

zt_publish "$ZT_NS_NET" "Steady" _ipp._tcp 631 "ty=Acme LP-2"
zt_published
zt_wait_visible 1 20
zt_bg "$ZT_NS_NET" "$ZT_DIR/churn.out" "$PUBLISH" --churn 50 Churn _ipp._tcp
# Let the churn reach full swing: several services added and withdrawn.
sleep 3

note "deadline"
start=$(date +%s%N)
zt_host "$ZELT" >"$ZT_DIR/report.out" 2>"$ZT_DIR/report.err" || die "status $?"
ms=$(( ($(date +%s%N) - start) / 1000000 ))
grep -q '^DEBUG: No discovery progress for 10000 ms' "$ZT_DIR/report.err" \
  || { grep -v DEBUG2 "$ZT_DIR/report.err" | tail >&2; die "run ended after $ms ms without reaching its limit: the network was not busy enough"; }
[ "$ms" -ge 9500 ] && [ "$ms" -lt 13000 ] || die "run without progress took $ms ms"
# Without a quiet half second no TXT query may have gone out, so only the
# URI and name are certain.
grep -q '^network zelt94://Steady._ipp._tcp.local./ "[^"]*" "Steady" ' "$ZT_DIR/report.out" \
  || { cat "$ZT_DIR/report.out" >&2; die "Steady not reported"; }
dups=$(awk '{print $2}' "$ZT_DIR/report.out" | sort | uniq -d)
[ -z "$dups" ] || die "reported twice: $dups"

note "SIGTERM"
for signals in 1 2; do
  # Not through a shell function: $! must be zelt94 itself (ip and env exec it).
  ip netns exec "$ZT_NS_HOST" env DBUS_SYSTEM_BUS_ADDRESS="unix:path=$ZT_DIR/host/bus" \
    "$ZELT" >"$ZT_DIR/term.out" 2>"$ZT_DIR/term.err" &
  pid=$!
  ZT_PIDS="$ZT_PIDS $pid"
  sleep 1.5
  kill -0 "$pid" 2>/dev/null || die "run ended before the SIGTERM"
  start=$(date +%s%N)
  kill -TERM "$pid"
  [ "$signals" = 2 ] && kill -TERM "$pid"
  wait "$pid"; rc=$?
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  [ "$rc" = 0 ] || die "status $rc after $signals SIGTERM(s)"
  [ "$ms" -lt 1000 ] || die "$signals SIGTERM(s) took $ms ms to end the run"
done
note "ok"
