#!/bin/bash
# End to end: discovery finds an IPP printer (ippeveprinter) and a raw
# socket printer (a listener on port 9100) on the network side; a private
# cupsd on this computer's side gets a queue for each with the reported
# zelt94 URIs. On this side the name service is a stock Debian's without
# multicast DNS: the printers' ".local" names resolve nowhere, so the jobs
# arrive only because zelt94 resolves the services through avahi-daemon and
# hands the real backends numeric addresses.
# `lp` of a small PDF arrives at the IPP printer with the marker line
# inserted after its first line; a raw job (`lpr -l`) holding a Wi-Fi key
# arrives at the socket printer, marked likewise, and leaves no copy behind.
# The job copy and the job log go to the support folder as the application's
# own installation lays it out (made by DRIVER_LAYOUT below a root of the
# test's), with nothing loosened: the scheduler runs the backend as lp.
# usage: print_e2e.sh ZELT94_TEST_BUILD DRIVER_LAYOUT
set -u
ZELT=$1
LAYOUT=$2
. "$(dirname "$0")/lib.sh"
# Root first: without it nothing below can run, whatever is installed.
zt_require_root
for tool in cupsd lpadmin lp lpr ippeveprinter getent; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool not installed" >&2; exit $SKIP; }
done
IPP_BACKEND=$(cups-config --serverbin 2>/dev/null || echo /usr/lib/cups)/backend/ipp
SOCKET_BACKEND=$(dirname "$IPP_BACKEND")/socket
[ -x "$IPP_BACKEND" ] && [ -x "$SOCKET_BACKEND" ] || { echo "SKIP: no CUPS ipp or socket backend" >&2; exit $SKIP; }
zt_setup

# The printer side may know its own name: ippeveprinter looks it up, and
# wants an IPv6 address for it too (loopback will do). This computer's side
# does not know it.
{ cat /etc/hosts; echo "$ZT_ADDR_NET $ZT_NS_NET.local"; echo "::1 $ZT_NS_NET.local"; } >"$ZT_DIR/hosts.printer"
zt_write_stock_names "$ZT_DIR/names"

note "printer"
mkdir -p "$ZT_DIR/printer-spool"
zt_bg "$ZT_NS_NET" "$ZT_DIR/ippeveprinter.log" unshare -m sh -c \
  'mount --bind "$1" /etc/hosts && shift && exec ippeveprinter "$@"' sh "$ZT_DIR/hosts.printer" \
  -k -p 8631 -n "$ZT_NS_NET.local" -d "$ZT_DIR/printer-spool" \
  -f application/pdf,application/octet-stream "Label Printer"
# ippeveprinter listens on loopback only; make it reachable from the veth.
zt_bg "$ZT_NS_NET" "$ZT_DIR/forward.log" "$ZT_PYTHON" "$(dirname "$0")/forward.py" "$ZT_ADDR_NET" 8631 127.0.0.1
zt_wait_for 30 grep -q listening "$ZT_DIR/forward.log" || die "forwarder did not start"
zt_wait_for 20 sh -c "grep -q 'Label Printer' '$ZT_DIR/report.tmp' 2>/dev/null || \
  ip netns exec '$ZT_NS_HOST' env DBUS_SYSTEM_BUS_ADDRESS='unix:path=$ZT_DIR/host/bus' \
  avahi-browse -rpkt _ipp._tcp >'$ZT_DIR/report.tmp' 2>/dev/null; grep -q '^=.*Label' '$ZT_DIR/report.tmp'" \
  || { cat "$ZT_DIR/ippeveprinter.log" >&2; die "ippeveprinter not visible"; }
zt_bg "$ZT_NS_NET" "$ZT_DIR/listener.log" "$ZT_PYTHON" "$(dirname "$0")/listener.py" "$ZT_ADDR_NET" 9100 "$ZT_DIR/socket-jobs"
zt_wait_for 30 grep -q listening "$ZT_DIR/listener.log" || die "socket printer did not start"
zt_publish "$ZT_NS_NET" "Label Socket" _pdl-datastream._tcp 9100
# A record whose "rp" climbs out of the printer's folder, with a query and a
# fragment for the real backend: never a device URI.
zt_publish "$ZT_NS_NET" "Label Climb" _pdl-datastream._tcp 9100 "rp=../../admin?waiteof=false#top"
zt_published
zt_wait_visible 3 20

note "this computer's name service knows nothing of the printers"
zt_host unshare -m sh -c "$ZT_STOCK_NAMES" sh "$ZT_DIR/names" getent hosts "$ZT_NS_NET.local" >"$ZT_DIR/getent.out" 2>&1
rc=$?
[ $rc -ne 97 ] || die "cannot put the stock name service in place"
[ $rc -ne 0 ] || die "$ZT_NS_NET.local resolves on this computer's side: $(cat "$ZT_DIR/getent.out")"

note "discovery"
zt_host "$ZELT" >"$ZT_DIR/report.out" 2>"$ZT_DIR/report.err" || die "discovery status $?"
uri=$(awk '$0 ~ /"Label Printer"/ {print $2}' "$ZT_DIR/report.out")
# ippeveprinter advertises its UUID; the queue's URI carries it.
case "$uri" in zelt94://Label%20Printer._ipp._tcp.local./\?uuid=?*) ;; *) false ;; esac \
  || { cat "$ZT_DIR/report.out" >&2; die "unexpected URI '$uri'"; }
socket_uri=$(awk '$0 ~ /"Label Socket"/ {print $2}' "$ZT_DIR/report.out")
[ "$socket_uri" = "zelt94://Label%20Socket._pdl-datastream._tcp.local./" ] \
  || { cat "$ZT_DIR/report.out" >&2; die "unexpected URI '$socket_uri'"; }

note "a service that is not there, one that another printer now holds, one whose rp climbs out"
# Printed through a class (CLASS set), the job gives up after one attempt
# and its wait, about ten seconds, with one message. All run side by side.
printf '%%PDF-1.4\n' >"$ZT_DIR/tiny.pdf"
giveup() {  # tag device-uri
  local start=$(date +%s)
  zt_host env DEVICE_URI="$2" CLASS=labels ZELT_TEST_SUPPORT_DIR="$ZT_DIR/no-support" \
    "$ZELT" 1 alice t 1 "" "$ZT_DIR/tiny.pdf" >/dev/null 2>"$ZT_DIR/$1.err"
  echo "$? $(( $(date +%s) - start ))" >"$ZT_DIR/$1.status"
}
giveup absent "zelt94://Nobody._ipp._tcp.local./" &
absent_pid=$!
giveup taken "${uri%%\?uuid=*}?uuid=00000000-0000-0000-0000-000000000000" &
taken_pid=$!
giveup climb "zelt94://Label%20Climb._pdl-datastream._tcp.local./" &
wait "$absent_pid" "$taken_pid" $!
for tag in absent taken climb; do
  read -r status took <"$ZT_DIR/$tag.status"
  [ "$status" = 1 ] && [ "$took" -ge 9 ] && [ "$took" -le 13 ] \
    || { cat "$ZT_DIR/$tag.err" >&2; die "$tag: status $status after $took s"; }
  [ "$(grep -c '^INFO: Unable to locate printer\.$' "$ZT_DIR/$tag.err")" = 1 ] \
    || { cat "$ZT_DIR/$tag.err" >&2; die "$tag: not one message"; }
done
grep -q '^DEBUG: Not using the service: the service now belongs to the printer with UUID' "$ZT_DIR/taken.err" \
  || { cat "$ZT_DIR/taken.err" >&2; die "a printer of another UUID was taken"; }
grep -q '^DEBUG: Not using the service: the resource "../../admin?waiteof=false#top" climbs out' "$ZT_DIR/climb.err" \
  || { cat "$ZT_DIR/climb.err" >&2; die "a resource with .. was taken"; }
if grep -q 'socket://' "$ZT_DIR/climb.err"; then cat "$ZT_DIR/climb.err" >&2; die "a device URI was made of the climbing rp"; fi

note "cupsd"
zt_start_cupsd "$ZELT" "$LAYOUT" ipp socket

zt_host lpadmin -p zq -E -v "$uri" -m raw >"$ZT_DIR/lpadmin.out" 2>&1 \
  || { cat "$ZT_DIR/lpadmin.out" >&2; die "lpadmin failed"; }
zt_host lpadmin -p zs -E -v "$socket_uri" -m raw >"$ZT_DIR/lpadmin.out" 2>&1 \
  || { cat "$ZT_DIR/lpadmin.out" >&2; die "lpadmin failed"; }
printf '%%PDF-1.4\n%% zelt94 end-to-end\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%%%EOF\n' \
  >"$ZT_DIR/small.pdf"

note "print"
zt_host lp -d zq "$ZT_DIR/small.pdf" >"$ZT_DIR/lp.out" 2>&1 || { cat "$ZT_DIR/lp.out" >&2; die "lp failed"; }
job_id=$(sed -n 's/^request id is \(zq-[0-9]*\) .*/\1/p' "$ZT_DIR/lp.out")
[ -n "$job_id" ] || { cat "$ZT_DIR/lp.out" >&2; die "lp named no job"; }
received() { grep -rlq 'zelt94 end-to-end' "$ZT_DIR/printer-spool" 2>/dev/null; }
zt_wait_for 40 received || { grep -E 'zelt94|ipp|Job' "$C/log/error_log" | tail -40 >&2; die "job did not arrive"; }
# The printer has the whole file once the job is done: ipp, and zelt94
# before it, end only when the printer has answered the job's request.
completed() { zt_host lpstat -W completed -o zq 2>/dev/null | grep -q "^$job_id "; }
zt_wait_for 40 completed || { grep -E 'zelt94|ipp|Job' "$C/log/error_log" | tail -40 >&2; die "job did not complete"; }
job=$(grep -rl 'zelt94 end-to-end' "$ZT_DIR/printer-spool" | head -1)
printf '%%PDF-1.4\n%%%%%%%%{}\n%% zelt94 end-to-end\n' >"$ZT_DIR/want-head"
cmp -n "$(stat -c %s "$ZT_DIR/want-head")" "$ZT_DIR/want-head" "$job" \
  || { od -c "$job" | head >&2; die "the printer did not receive the marked copy"; }
cmp <(tail -c +17 "$job") <(tail -c +10 "$ZT_DIR/small.pdf") || die "job body changed"

log="$SUPPORT/Debug/dil.txt"
for f in "$log" "$SUPPORT/pcxtmp.pdf"; do
  [ "$(stat -c %U:%a "$f")" = lp:600 ] || die "$f is not private to the scheduler's user: $(stat -c %U:%a "$f")"
done
# The resolved URI names the printer by the address its service announced.
[ "$(sed -n 7p "$log" | tr -d '\r')" = "ipp://$ZT_ADDR_NET:8631/ipp/print" ] \
  || { cat -A "$log" >&2; die "log does not name the resolved printer URI"; }
[ "$(sed -n 10p "$log" | tr -d '\r')" = "arg $SUPPORT/pcxtmp.pdf" ] || { cat -A "$log" >&2; die "log line 10"; }
cp "$SUPPORT/pcxtmp.pdf" "$ZT_DIR/pdf-copy"

note "raw job with a Wi-Fi key to the socket printer"
KEY=f42c6fc52df0ebef9ebb4b90b38a5f902e83fe1b135a70e23aed762e9710a12e
printf '^XA\r\n^WX09,%s\r\n^XZ\r\n' "$KEY" | zt_host lpr -l -P zs >"$ZT_DIR/lpr.out" 2>&1 \
  || { cat "$ZT_DIR/lpr.out" >&2; die "lpr failed"; }
# First zelt94's check that the printer answers, a connection that sends
# nothing, then the job.
zt_wait_for 40 test -e "$ZT_DIR/socket-jobs/job-2" \
  || { grep -E 'zelt94|socket|Job|DEBUG: Resolv' "$C/log/error_log" | tail -40 >&2; die "raw job did not arrive"; }
[ ! -s "$ZT_DIR/socket-jobs/job-1" ] || { od -c "$ZT_DIR/socket-jobs/job-1" | head >&2; die "the check of the address sent bytes"; }
printf '^XA\r\n%%%%%%%%{}\r\n^WX09,%s\r\n^XZ\r\n' "$KEY" >"$ZT_DIR/want-raw"
cmp "$ZT_DIR/want-raw" "$ZT_DIR/socket-jobs/job-2" || { od -c "$ZT_DIR/socket-jobs/job-2" | head >&2; die "the socket printer did not receive the marked job"; }
[ "$(sed -n 7p "$log" | tr -d '\r')" = "socket://$ZT_ADDR_NET:9100/" ] \
  || { cat -A "$log" >&2; die "log does not name the resolved socket URI"; }
# Nothing of the raw job stays with zelt94; the earlier job's copy is as it was.
if grep -rl "$KEY" "$SUPPORT" >"$ZT_DIR/holders"; then die "left with the key: $(cat "$ZT_DIR/holders")"; fi
cmp "$ZT_DIR/pdf-copy" "$SUPPORT/pcxtmp.pdf" || die "the earlier job's copy changed"
note "ok"
