#!/bin/bash
# Discovery against real avahi-daemons: an empty network, then printers with
# several kinds of service, priorities, CUPS-shared queues, TXT-derived make
# and model, names with blanks and dots, and services of this computer itself.
# The report is checked line by line and cross-checked with avahi-browse.
# usage: discovery_report.sh ZELT94
set -u
ZELT=$1
. "$(dirname "$0")/lib.sh"
zt_setup

note "empty network: status 0, no lines, ends after the first quiet half second"
start=$(date +%s%N)
zt_host "$ZELT" >"$ZT_DIR/empty.out" 2>"$ZT_DIR/empty.err" || die "status $? on an empty network"
ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ ! -s "$ZT_DIR/empty.out" ] || die "lines on an empty network: $(cat "$ZT_DIR/empty.out")"
[ "$ms" -lt 3000 ] || die "empty network took $ms ms"
grep -q '^DEBUG: sent=0, count=0$' "$ZT_DIR/empty.err" || die "no empty report pass"

note "publishing"
N=$ZT_NS_NET
zt_publish $N "Front Desk" _printer._tcp 515
zt_publish $N "Front Desk" _ipps._tcp 631
zt_publish $N "Front Desk" _ipp._tcp 631
zt_publish $N "Lab.2 Printer" _ipp._tcp 631 "ty=Stylus Photo R300"
zt_publish $N "Lab.2 Printer" _pdl-datastream._tcp 9100 "ty=Stylus Photo R300"
zt_publish $N "Prio" _printer._tcp 515 "priority=0"
zt_publish $N "Prio" _ipp._tcp 631
zt_publish $N "Shared Queue" _ipp._tcp 631 "printer-type=0x801046" "UUID=1234-abcd" "ty=Acme LP-2"
zt_publish $N "Shared Queue" _printer._tcp 515 "printer-type=0x801046"
zt_publish $N "Acme Model" _ipp._tcp 631 "usb_MFG=Acme" "usb_MDL=LP-2" "pdl=application/pdf,image/urf"
zt_publish $N "UUID Only" _ipps._tcp 631 "UUID=u-9" "product=(Acme LP-9)"
zt_publish $N "Old Lpd Queue" _printer._tcp 515 "printer-type=0x1046"
# A TXT value with a line break must not forge a device line of its own.
zt_publish $N "Inject" _ipp._tcp 631 $'ty=Acme X\nnetwork zelt94://Evil/ "Evil"' 
# This computer's own: hidden for ranks 0 to 3, not for a raw socket service.
zt_publish "$ZT_NS_HOST" "Host Shared" _ipp._tcp 631
zt_publish "$ZT_NS_HOST" "Host Raw" _pdl-datastream._tcp 9100
zt_published
zt_wait_visible 15 20

cat >"$ZT_DIR/expected" <<'LINES'
network zelt94://Front%20Desk._ipp._tcp.local./ "Unknown" "Front Desk" "" ""
network zelt94://Lab.2%20Printer._pdl-datastream._tcp.local./ "Stylus Photo R300" "Lab.2 Printer" "MFG:EPSON;MDL:Photo R300;" ""
network zelt94://Prio._printer._tcp.local./ "Unknown" "Prio" "" ""
network zelt94://Shared%20Queue._ipp._tcp.local./cups?uuid=1234-abcd "Acme Acme LP-2" "Shared Queue" "MFG:Acme;MDL:LP-2;" ""
network zelt94://Acme%20Model._ipp._tcp.local./ "Acme LP-2" "Acme Model" "MFG:Acme;MDL:LP-2;CMD:PDF,URF;" ""
network zelt94://UUID%20Only._ipps._tcp.local./?uuid=u-9 "Acme Acme LP-9" "UUID Only" "MFG:Acme;MDL:LP-9;" ""
network zelt94://Host%20Raw._pdl-datastream._tcp.local./ "Unknown" "Host Raw" "" ""
network zelt94://Inject._ipp._tcp.local./ "Acme Acme X network zelt94://Evil/ \"Evil\"" "Inject" "MFG:Acme;MDL:X network zelt94://Evil/ \"Evil\";" ""
LINES

note "report"
zt_host "$ZELT" >"$ZT_DIR/report.out" 2>"$ZT_DIR/report.err" || die "status $?"
zt_browse >"$ZT_DIR/browse"
# "Old Lpd Queue" is an LPD queue a CUPS server shares: never reported.
"$ZT_PYTHON" "$(dirname "$0")/check_report.py" "$ZT_DIR/report.out" "$ZT_DIR/browse" "$ZT_DIR/expected" \
  "Host Shared" "Old Lpd Queue" || { cat "$ZT_DIR/report.err" >&2; exit 1; }
grep -q '^DEBUG: Hiding local printer "Host\\032Shared._ipp._tcp.local."...$' "$ZT_DIR/report.err" \
  || die "no hiding message"
[ "$(head -c 10 "$ZT_DIR/report.err")" = "end first" ] || die "stderr does not start with the start note"
note "ok"
