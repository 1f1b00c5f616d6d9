#!/bin/bash
# 120 printers: TXT queries go out in batches of at most 50, and every printer
# is reported exactly once; the lines are cross-checked with avahi-browse.
# usage: discovery_many.sh ZELT94 PUBLISH_MANY
set -u
ZELT=$1 PUBLISH=$2
. "$(dirname "$0")/lib.sh"
zt_setup

zt_bg "$ZT_NS_NET" "$ZT_DIR/publish.out" "$PUBLISH" 120 Batch _ipp._tcp "ty=Acme LP-2"
zt_wait_for 20 grep -q '^ready 120$' "$ZT_DIR/publish.out" || die "publisher not ready"
zt_wait_visible 120 30

for i in $(seq -f %03g 1 120); do
  echo "network zelt94://Batch%20$i._ipp._tcp.local./ \"Acme Acme LP-2\" \"Batch $i\" \"MFG:Acme;MDL:LP-2;\" \"\""
done >"$ZT_DIR/expected"

zt_host "$ZELT" >"$ZT_DIR/report.out" 2>"$ZT_DIR/report.err" || die "status $?"
zt_browse >"$ZT_DIR/browse"
python3 "$(dirname "$0")/check_report.py" "$ZT_DIR/report.out" "$ZT_DIR/browse" "$ZT_DIR/expected" \
  || { grep -v DEBUG2 "$ZT_DIR/report.err" >&2; exit 1; }

# The pass counters: never more than 50 queries open, and the limit was reached.
max=$(sed -n 's/^DEBUG: sent=[0-9]*, count=\([0-9]*\)$/\1/p' "$ZT_DIR/report.err" | sort -n | tail -1)
[ "$max" = 50 ] || die "largest open query count was '$max', not 50"
grep -q '^DEBUG: sent=120, count=' "$ZT_DIR/report.err" || die "run did not end with all 120 sent"
note "ok"
