#!/bin/bash
# A network that never falls quiet (services keep coming and going): no report
# pass can run, so after ten seconds without progress the run ends with status
# 0 and reports what it found.
# A SIGTERM ends a run at its next check, two end it at once, both status 0
# and before the run's own limit.
# usage: discovery_deadline.sh ZELT94 PUBLISH_MANY
set -u
ZELT=$1 PUBLISH=$2
. "$(dirname "$0")/lib.sh"
zt_setup

zt_publish "$ZT_NS_NET" "Steady" _ipp._tcp 631 "ty=Acme LP-2"
zt_published
zt_wait_visible 1 20
zt_bg "$ZT_NS_NET" "$ZT_DIR/churn.out" "$PUBLISH" --churn 50 Churn _ipp._tcp
# The churn is at full swing once the host sees a service added after the
# first ones were withdrawn: at most 40 live at once, so "Churn 00041" or
# later means the withdrawals have begun (avahi-browse -p writes the blank
# of the name as \032).
churn_swings() {
  zt_host avahi-browse -pkt _ipp._tcp 2>/dev/null \
    | awk -F';' '$1=="+" && $4 ~ /^Churn/ { n = $4; sub(/^Churn(\\032| )/, "", n); if (n + 0 > 40) found = 1 } END { exit !found }'
}
zt_wait_for 60 churn_swings || die "the churning services never reached the host"

note "deadline"
start=$(date +%s%N)
zt_host "$ZELT" >"$ZT_DIR/report.out" 2>"$ZT_DIR/report.err" || die "status $?"
ms=$(( ($(date +%s%N) - start) / 1000000 ))
grep -q '^DEBUG: No discovery progress for 10000 ms' "$ZT_DIR/report.err" \
  || { grep -v DEBUG2 "$ZT_DIR/report.err" | tail >&2; die "run ended after $ms ms without reaching its limit: the network was not busy enough"; }
# The run says it stopped at its limit; it cannot have done so sooner. How
# much later it ends depends on the machine's load, and is not judged.
[ "$ms" -ge 9500 ] || die "run without progress ended after $ms ms, before its limit"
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
  # Discovery is under way once its browse has reported a service.
  zt_wait_for 30 grep -q '^DEBUG2: browse_callback(.*serviceName="Steady"' "$ZT_DIR/term.err" \
    || die "the run never saw the Steady service"
  kill -0 "$pid" 2>/dev/null || die "run ended before the SIGTERM"
  kill -TERM "$pid"
  [ "$signals" = 2 ] && kill -TERM "$pid"
  wait "$pid"; rc=$?
  [ "$rc" = 0 ] || die "status $rc after $signals SIGTERM(s)"
  # On this network the run never ends on its own before its 10-second
  # limit, and then it says so: without that line, the signal ended it.
  if grep -q -e '^DEBUG: No discovery progress' -e '^DEBUG: Discovery time limit' "$ZT_DIR/term.err"; then
    die "$signals SIGTERM(s) did not end the run: it ran to its limit"
  fi
done
note "ok"
