#!/bin/bash
# The Relayon round trip in a namespace of its own: the query goes to the
# network's broadcast address, two sharing computers answer, the first entry
# under a device URI wins, a hostile entry is tamed, and a stray reply that
# comes after the search has ended is dropped.
# usage: relayon.sh NETPROBE
set -u
PROBE=$1
. "$(dirname "$0")/lib.sh"
dt_setup 2 3
P=$DT_PREFIX
printf 'junk relprnt:Vivoz GK420d (EPL) 203dpi@Front Office|3;Second ZPL@Back|3;Label Two@Store|7;' >"$DT_DIR/a"
printf 'relprnt:Vivoz GK420d (EPL) 203dpi@Front Office|3;Evil\x01Name@Lo\ncation|a b/../c;;' >"$DT_DIR/b"
printf 'relprnt:Late Stray@Nowhere|9;' >"$DT_DIR/stray"
dt_responders relayon ${P}2 "$DT_DIR/a" -- relayon ${P}3 "$DT_DIR/b" 700 "$DT_DIR/stray"

note "query, two replies, first wins, stray after the end dropped"
dt_host "$PROBE" relayon "${P}255" 1500 400 >"$DT_DIR/out" 2>"$DT_DIR/err" || { cat "$DT_DIR/err" >&2; die "status $?"; }
sort "$DT_DIR/out" >"$DT_DIR/got"
sort >"$DT_DIR/want" <<LINES
Vivoz GK420d|Front Office|socket://${P}2:6632/3
Label Two|Store|socket://${P}2:6632/7
Vivoz GK420d|Front Office|socket://${P}3:6632/3
EvilName|Location|socket://${P}3:6632/a%20b%2F..%2Fc
LINES
cmp "$DT_DIR/want" "$DT_DIR/got" || { cat "$DT_DIR/out" >&2; die "records differ"; }

note "the same search left open takes the late reply"
dt_host "$PROBE" relayon "${P}255" 1500 >"$DT_DIR/open" 2>/dev/null || die "status $?"
grep -qx "Late Stray|Nowhere|socket://${P}3:6632/9" "$DT_DIR/open" || { cat "$DT_DIR/open" >&2; die "late reply not taken while open"; }
note "ok"
