#!/bin/bash
# N printers (300 in the suite: six batches): TXT queries go out in batches of at most 50,
# and every printer is reported exactly once, with the make and model of its
# TXT record; the lines are cross-checked with avahi-browse.
# usage: discovery_many.sh ZELT94 PUBLISH_MANY [N]
set -u
ZELT=$1 PUBLISH=$2 N=${3:-120}
. "$(dirname "$0")/lib.sh"
zt_setup

zt_bg "$ZT_NS_NET" "$ZT_DIR/publish.out" "$PUBLISH" "$N" Batch _ipp._tcp "ty=Acme LP-2"
zt_wait_for 60 grep -q "^ready $N\$" "$ZT_DIR/publish.out" || die "publisher not ready"
zt_wait_visible "$N" 90

for i in $(seq -f %03g 1 "$N"); do
  echo "network zelt94://Batch%20$i._ipp._tcp.local./ \"Acme Acme LP-2\" \"Batch $i\" \"MFG:Acme;MDL:LP-2;\" \"\""
done >"$ZT_DIR/expected"

zt_host "$ZELT" >"$ZT_DIR/report.out" 2>"$ZT_DIR/report.err" || die "status $?"
zt_browse >"$ZT_DIR/browse"
"$ZT_PYTHON" "$(dirname "$0")/check_report.py" "$ZT_DIR/report.out" "$ZT_DIR/browse" "$ZT_DIR/expected" \
  || { grep -v DEBUG2 "$ZT_DIR/report.err" >&2; exit 1; }

# The pass counters: never more than 50 queries open, and the limit was reached.
max=$(sed -n 's/^DEBUG: sent=[0-9]*, count=\([0-9]*\)$/\1/p' "$ZT_DIR/report.err" | sort -n | tail -1)
[ "$max" = 50 ] || die "largest open query count was '$max', not 50"
grep -q "^DEBUG: sent=$N, count=" "$ZT_DIR/report.err" || die "run did not end with all $N sent"
# Every batch was asked and answered by the passes themselves: no limit cut
# the run short and left printers without their make and model.
! grep -q '^DEBUG: .*reporting what was found' "$ZT_DIR/report.err" || die "the run was cut short"
note "ok"
