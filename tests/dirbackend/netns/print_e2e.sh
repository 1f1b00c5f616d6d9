#!/bin/bash
# End to end: discovery finds an IPP printer (ippeveprinter) on the network
# side, a private cupsd on this computer's side gets a queue with the
# reported zelt94 URI, and `lp` of a small PDF arrives at the printer with
# the marker line inserted after its first line.
# The job copy and the job log go to the support folder as the application's
# own installation lays it out (made by DRIVER_LAYOUT below a root of the
# test's), with nothing loosened: the scheduler runs the backend as lp.
# usage: print_e2e.sh ZELT94_TEST_BUILD DRIVER_LAYOUT
set -u
ZELT=$1
LAYOUT=$2
. "$(dirname "$0")/lib.sh"
for tool in cupsd lpadmin lp ippeveprinter; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool not installed" >&2; exit $SKIP; }
done
IPP_BACKEND=$(cups-config --serverbin 2>/dev/null || echo /usr/lib/cups)/backend/ipp
[ -x "$IPP_BACKEND" ] || { echo "SKIP: no CUPS ipp backend" >&2; exit $SKIP; }
zt_setup

# The printer's mDNS host name resolves through a hosts file of this test's
# own, bind-mounted in the printer's and cupsd's private mount namespaces.
# ippeveprinter also wants an IPv6 address for its name: loopback will do.
{ cat /etc/hosts; echo "$ZT_ADDR_NET $ZT_NS_NET.local"; } >"$ZT_DIR/hosts"
{ cat "$ZT_DIR/hosts"; echo "::1 $ZT_NS_NET.local"; } >"$ZT_DIR/hosts.printer"

note "printer"
mkdir -p "$ZT_DIR/printer-spool"
zt_bg "$ZT_NS_NET" "$ZT_DIR/ippeveprinter.log" unshare -m sh -c \
  'mount --bind "$1" /etc/hosts && shift && exec ippeveprinter "$@"' sh "$ZT_DIR/hosts.printer" \
  -k -p 8631 -n "$ZT_NS_NET.local" -d "$ZT_DIR/printer-spool" \
  -f application/pdf,application/octet-stream "Label Printer"
# ippeveprinter listens on loopback only; make it reachable from the veth.
zt_bg "$ZT_NS_NET" "$ZT_DIR/forward.log" python3 "$(dirname "$0")/forward.py" "$ZT_ADDR_NET" 8631 127.0.0.1
zt_wait_for 10 grep -q listening "$ZT_DIR/forward.log" || die "forwarder did not start"
zt_wait_for 20 sh -c "grep -q 'Label Printer' '$ZT_DIR/report.tmp' 2>/dev/null || \
  ip netns exec '$ZT_NS_HOST' env DBUS_SYSTEM_BUS_ADDRESS='unix:path=$ZT_DIR/host/bus' \
  avahi-browse -rpkt _ipp._tcp >'$ZT_DIR/report.tmp' 2>/dev/null; grep -q '^=.*Label' '$ZT_DIR/report.tmp'" \
  || { cat "$ZT_DIR/ippeveprinter.log" >&2; die "ippeveprinter not visible"; }

note "discovery"
zt_host "$ZELT" >"$ZT_DIR/report.out" 2>"$ZT_DIR/report.err" || die "discovery status $?"
uri=$(awk '$0 ~ /"Label Printer"/ {print $2}' "$ZT_DIR/report.out")
# ippeveprinter advertises its UUID; the queue's URI carries it.
case "$uri" in zelt94://Label%20Printer._ipp._tcp.local./\?uuid=?*) ;; *) false ;; esac \
  || { cat "$ZT_DIR/report.out" >&2; die "unexpected URI '$uri'"; }

note "cupsd"
C="$ZT_DIR/cups"
zt_write_cupsd_conf "$C"
mkdir "$ZT_DIR/root" && chmod 755 "$ZT_DIR/root"   # stands for "/"
"$LAYOUT" "$ZT_DIR/root" || die "the installation's layout could not be made"
SUPPORT="$ZT_DIR/root/Library/Application Support/Varnholt"
install -m 755 "$ZELT" "$C/serverbin/backend/zelt94"
ln -s "$IPP_BACKEND" "$C/serverbin/backend/ipp"
for d in filter daemon cgi-bin notifier; do
  [ -e "$(dirname "$(dirname "$IPP_BACKEND")")/$d" ] && ln -s "$(dirname "$(dirname "$IPP_BACKEND")")/$d" "$C/serverbin/$d"
done
echo "SetEnv ZELT_TEST_SUPPORT_DIR $SUPPORT" >>"$C/cups-files.conf"
cat >>"$C/cupsd.conf" <<CONF
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
zt_bg "$ZT_NS_HOST" "$ZT_DIR/cupsd.out" unshare -m sh -c \
  'mount --bind "$1" /etc/hosts && exec cupsd -f -c "$2/cupsd.conf" -s "$2/cups-files.conf"' \
  sh "$ZT_DIR/hosts" "$C"
zt_wait_for 10 test -S "$C/sock" || { cat "$ZT_DIR/cupsd.out" "$C/log/error_log" >&2; die "cupsd did not start"; }
export CUPS_SERVER="$C/sock"

zt_host lpadmin -p zq -E -v "$uri" -m raw >"$ZT_DIR/lpadmin.out" 2>&1 \
  || { cat "$ZT_DIR/lpadmin.out" >&2; die "lpadmin failed"; }
printf '%%PDF-1.4\n%% zelt94 end-to-end\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%%%EOF\n' \
  >"$ZT_DIR/small.pdf"

note "print"
zt_host lp -d zq "$ZT_DIR/small.pdf" >"$ZT_DIR/lp.out" 2>&1 || { cat "$ZT_DIR/lp.out" >&2; die "lp failed"; }
received() { grep -rlq 'zelt94 end-to-end' "$ZT_DIR/printer-spool" 2>/dev/null; }
zt_wait_for 40 received || { grep -E 'zelt94|ipp|Job' "$C/log/error_log" | tail -40 >&2; die "job did not arrive"; }
sleep 0.5
job=$(grep -rl 'zelt94 end-to-end' "$ZT_DIR/printer-spool" | head -1)
printf '%%PDF-1.4\n%%%%%%%%{}\n%% zelt94 end-to-end\n' >"$ZT_DIR/want-head"
cmp -n "$(stat -c %s "$ZT_DIR/want-head")" "$ZT_DIR/want-head" "$job" \
  || { od -c "$job" | head >&2; die "the printer did not receive the marked copy"; }
cmp <(tail -c +17 "$job") <(tail -c +10 "$ZT_DIR/small.pdf") || die "job body changed"

log="$SUPPORT/Debug/dil.txt"
for f in "$log" "$SUPPORT/pcxtmp.pdf"; do
  [ "$(stat -c %U:%a "$f")" = lp:600 ] || die "$f is not private to the scheduler's user: $(stat -c %U:%a "$f")"
done
[ "$(sed -n 7p "$log" | tr -d '\r')" = "ipp://$ZT_NS_NET.local:8631/ipp/print" ] \
  || { cat -A "$log" >&2; die "log does not name the resolved printer URI"; }
[ "$(sed -n 10p "$log" | tr -d '\r')" = "arg $SUPPORT/pcxtmp.pdf" ] || { cat -A "$log" >&2; die "log line 10"; }
note "ok"
