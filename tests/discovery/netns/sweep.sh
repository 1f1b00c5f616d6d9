#!/bin/bash
# The subnet sweep in a namespace of its own: its lines against known
# responders, in both modes; the concurrent sweep equal to the sequential
# algorithm; and the address check against an open port, a refused port and
# a silent address.
# usage: sweep.sh NETPROBE
set -u
PROBE=$1
. "$(dirname "$0")/lib.sh"
dt_setup 2 3 7 20 200
dt_fixed_neighbours 2
dt_printers
P=$DT_PREFIX
CRLF=$'\r'

# A silent address: routed through the network side, which forwards
# nothing and answers nothing for it (no ARP failure either, which the
# kernel would report at once).
SILENT="10.233.$(( $$ % 250 )).5"
dt_host ip route add "${SILENT%.*}.0/24" via "${P}2" || die "cannot add the route"
note "address check: open, refused, silent"
[ "$(dt_host "$PROBE" check "${P}2" 515 2>/dev/null)" = "[Open TCP Port]" ] || die "open port"
[ "$(dt_host "$PROBE" check " ${P}2 " 9100 2>/dev/null)" = "[Open TCP Port]" ] || die "open port with blanks"
[ "$(dt_host "$PROBE" check "${P}2" 631 2>/dev/null)" = "[Socket Error]" ] || die "refused port"
# The times are the probe's own (its stderr): starting a process on a busy
# machine is no part of what is judged.
probe_ms() { sed -n "s/^$1 ms \([0-9]*\)\$/\1/p" "$2"; }
got=$(dt_host "$PROBE" check "$SILENT" 515 1500 2>"$DT_DIR/silent.err")
[ "$got" = "[No connection ]" ] || die "silent address: $got"
ms=$(probe_ms check "$DT_DIR/silent.err")
[ -n "$ms" ] && [ "$ms" -ge 1400 ] && [ "$ms" -lt 4000 ] || die "silent address answered after ${ms:-?} ms"
note "address check: a printer whose first answer is lost, as on a busy machine or network"
# The network side has no address .9 yet and forwards nothing: the first
# connection attempt to it is dropped without a word. Once it has been sent,
# .9 comes up; the kernel's retry a second later finds the listener, well
# inside the check's limit.
dt_responders tcp 0.0.0.0 7777
dt_host "$PROBE" check "${P}9" 7777 >"$DT_DIR/late-check" 2>/dev/null &
late=$!
end=$(( $(date +%s) + 60 ))
until dt_host ss -Htn state syn-sent dst "${P}9" | grep -q .; do
  kill -0 "$late" 2>/dev/null && [ "$(date +%s)" -lt "$end" ] || die "no connection attempt to ${P}9"
  sleep 0.05
done
ip -n "$DT_NS_NET" addr add "${P}9/24" brd + dev "${DT_TAG}b" || die "cannot add ${P}9"
wait "$late"
[ "$(cat "$DT_DIR/late-check")" = "[Open TCP Port]" ] || die "late answer: $(cat "$DT_DIR/late-check")"

note "mode 0: LPD lines, then RAW lines, in ascending host number"
dt_host "$PROBE" sweep 0 >"$DT_DIR/mode0" 2>"$DT_DIR/mode0.err" || die "sweep status $?"
ms=$(probe_ms sweep "$DT_DIR/mode0.err")
printf '%s\r\n' \
  "${P}2 | front desk printer | LPR" \
  "${P}7 | Unknown LPR Print Server | LPR" \
  "${P}200 | lab  | LPR" \
  "${P}2 | front desk printer | JET DIRECT" \
  "${P}3 | forged  10.0.0.9   x   lpr | JET DIRECT" \
  "${P}20 | Network Socket USB Print Server | JET DIRECT" >"$DT_DIR/want0"
cmp "$DT_DIR/want0" "$DT_DIR/mode0" || { cat -A "$DT_DIR/mode0" >&2; die "mode 0 lines differ"; }
# 512 probes, the silent ones each waiting out one second at most, at once.
[ -n "$ms" ] && [ "$ms" -lt 6000 ] || die "the /24 sweep took ${ms:-?} ms"

note "mode 1 (the print server protocol): port 515 only"
dt_host "$PROBE" sweep 1 >"$DT_DIR/mode1" 2>/dev/null || die "sweep status $?"
head -3 "$DT_DIR/want0" | cmp - "$DT_DIR/mode1" || { cat -A "$DT_DIR/mode1" >&2; die "mode 1 lines differ"; }

note "concurrent and sequential sweeps agree (hosts 0 to 21)"
args=(0 --prefix "$P" --first 0 --last 21 --timeout 250)
dt_host "$PROBE" sweep "${args[@]}" >"$DT_DIR/conc" 2>/dev/null || die "concurrent status $?"
dt_host "$PROBE" sweep "${args[@]}" --sequential >"$DT_DIR/seq" 2>"$DT_DIR/seq.err" || die "sequential status $?"
[ -s "$DT_DIR/seq" ] || die "sequential sweep found nothing"
cmp "$DT_DIR/seq" "$DT_DIR/conc" || { cat -A "$DT_DIR/seq" "$DT_DIR/conc" >&2; die "results differ"; }
grep -v "^${P}200 " "$DT_DIR/want0" | cmp - "$DT_DIR/seq" \
  || { cat -A "$DT_DIR/seq" >&2; die "sequential lines differ"; }

note "a page that does not come in time counts as empty"
# A web server that takes the request and never answers: the page's time
# runs out whatever the machine's load (one that answers at once may still
# win against a limit of nothing).
dt_responders silent "${P}2" 8080
dt_host "$PROBE" sweep 1 --prefix "$P" --first 2 --last 2 --http-port 8080 --page-timeout 1000 \
  >"$DT_DIR/late" 2>/dev/null
printf '%s\r\n' "${P}2 | Unknown LPR Print Server | LPR" | cmp - "$DT_DIR/late" \
  || { cat -A "$DT_DIR/late" >&2; die "late page"; }

note "ok"
