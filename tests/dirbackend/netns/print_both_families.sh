#!/bin/bash
# A printer that announces an IPv4 and an IPv6 address, only one of which
# answers: zelt94 hands the job to the one that takes a connection.
#   "Dual Four" listens on IPv4; its IPv6 link-local address is on no host.
#   "Dual Six" listens on IPv6 link-local; its IPv4 address is on no host.
# Both publish a raw socket service whose host carries an A and an AAAA
# record (avahi-publish -a), over real avahi-daemons in the test's
# namespaces. A private cupsd on this computer's side has a zelt94 queue for
# each, with the system's socket backend behind zelt94; a raw job to each
# queue must arrive at its printer's listener, and the job log names the
# address it went to. IPv4 comes first: "Dual Four" is never tried over IPv6.
# usage: print_both_families.sh ZELT94_TEST_BUILD DRIVER_LAYOUT
set -u
ZELT=$1
LAYOUT=$2
. "$(dirname "$0")/lib.sh"
# Root first: without it nothing below can run, whatever is installed.
zt_require_root
for tool in cupsd lpadmin lp; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool not installed" >&2; exit $SKIP; }
done
[ -x "$(cups-config --serverbin 2>/dev/null || echo /usr/lib/cups)/backend/socket" ] \
  || { echo "SKIP: no CUPS socket backend" >&2; exit $SKIP; }
zt_setup

# Link-local addresses on the veth pair, without duplicate detection so they
# are usable at once; IPv6 is only ever spoken between the two namespaces.
for ns in "$ZT_NS_HOST" "$ZT_NS_NET"; do
  ip netns exec "$ns" sysctl -qw net.ipv6.conf.all.disable_ipv6=0 2>/dev/null
done
ip -n "$ZT_NS_HOST" -6 addr add fe80::1/64 dev "${ZT_TAG}a" nodad || die "no IPv6 on this computer's side"
ip -n "$ZT_NS_NET" -6 addr add fe80::2/64 dev "${ZT_TAG}b" nodad || die "no IPv6 on the printer side"
SILENT4="$ZT_SUBNET.9"   # no host has it: ARP goes unanswered
SILENT6="fe80::9"        # no host has it: neighbour discovery goes unanswered

note "printers"
zt_bg "$ZT_NS_NET" "$ZT_DIR/four.log" "$ZT_PYTHON" "$(dirname "$0")/listener.py" "$ZT_ADDR_NET" 9100 "$ZT_DIR/four-jobs"
zt_bg "$ZT_NS_NET" "$ZT_DIR/six.log" "$ZT_PYTHON" "$(dirname "$0")/listener.py" "fe80::2%${ZT_TAG}b" 9100 "$ZT_DIR/six-jobs"
zt_wait_for 30 grep -q listening "$ZT_DIR/four.log" || { cat "$ZT_DIR/four.log" >&2; die "IPv4 printer did not start"; }
zt_wait_for 30 grep -q listening "$ZT_DIR/six.log" || { cat "$ZT_DIR/six.log" >&2; die "IPv6 printer did not start"; }
# Each host name carries one address of each family.
zt_bg "$ZT_NS_NET" "$ZT_DIR/a1.log" avahi-publish -a -R dual-four.local "$ZT_ADDR_NET"
zt_bg "$ZT_NS_NET" "$ZT_DIR/a2.log" avahi-publish -a -R dual-four.local "$SILENT6"
zt_bg "$ZT_NS_NET" "$ZT_DIR/a3.log" avahi-publish -a -R dual-six.local "$SILENT4"
zt_bg "$ZT_NS_NET" "$ZT_DIR/a4.log" avahi-publish -a -R dual-six.local fe80::2
for f in a1 a2 a3 a4; do
  zt_wait_for 15 grep -q "Established under name" "$ZT_DIR/$f.log" || { cat "$ZT_DIR/$f.log" >&2; die "address $f not published"; }
done
zt_publish "$ZT_NS_NET" "Dual Four" -H dual-four.local _pdl-datastream._tcp 9100
zt_publish "$ZT_NS_NET" "Dual Six" -H dual-six.local _pdl-datastream._tcp 9100
zt_published
zt_wait_visible 2 20

note "both addresses are announced to this computer"
for host in dual-four dual-six; do
  zt_host avahi-resolve -4 -n "$host.local" >"$ZT_DIR/$host.4" 2>&1 || { cat "$ZT_DIR/$host.4" >&2; die "$host has no IPv4 address here"; }
  zt_host avahi-resolve -6 -n "$host.local" >"$ZT_DIR/$host.6" 2>&1 || { cat "$ZT_DIR/$host.6" >&2; die "$host has no IPv6 address here"; }
done

note "cupsd"
zt_start_cupsd "$ZELT" "$LAYOUT" socket
for q in four six; do
  instance="Dual%20Four"; [ $q = six ] && instance="Dual%20Six"
  zt_host lpadmin -p "$q" -E -v "zelt94://$instance._pdl-datastream._tcp.local./" -m raw >"$ZT_DIR/lpadmin.out" 2>&1 \
    || { cat "$ZT_DIR/lpadmin.out" >&2; die "lpadmin failed"; }
done

# At the printer: the job with its marker line after the first line, and
# nothing else but connections that sent nothing (zelt94's check that the
# address answers).
arrived() {  # tag folder
  local f found=0
  for f in "$2"/job-*; do
    [ -e "$f" ] || return 1
    if cmp -s "$ZT_DIR/$1.want" "$f"; then found=$((found + 1)); elif [ -s "$f" ]; then return 1; fi
  done
  [ "$found" = 1 ]
}
# The job log of the last job, as zelt94 left it.
log="$SUPPORT/Debug/dil.txt"
print() {  # queue
  printf '^XA\r\n^FO20,20^FD%s^FS\r\n^XZ\r\n' "$1" >"$ZT_DIR/$1.zpl"
  zt_host lp -d "$1" -o raw "$ZT_DIR/$1.zpl" >"$ZT_DIR/lp.out" 2>&1 || { cat "$ZT_DIR/lp.out" >&2; die "lp failed"; }
  local id
  id=$(sed -n 's/^request id is [^ ]*-\([0-9]*\) .*/\1/p' "$ZT_DIR/lp.out")
  printf '^XA\r\n%%%%%%%%{}\r\n^FO20,20^FD%s^FS\r\n^XZ\r\n' "$1" >"$ZT_DIR/$1.want"
  zt_wait_for 40 arrived "$1" "$ZT_DIR/$1-jobs" \
    || { grep -F "[Job $id]" "$C/log/error_log" | tail -30 >&2; die "$1: the job did not arrive"; }
  # zelt94's DEBUG lines (without their prefix, quotes escaped), all of
  # them logged once the job is done: the scheduler reads the backend's
  # last words before it calls the job completed.
  completed() { zt_host lpstat -W completed -o "$1" 2>/dev/null | grep -q "^$1-$id "; }
  zt_wait_for 40 completed "$1" \
    || { grep -F "[Job $id]" "$C/log/error_log" | tail -30 >&2; die "$1: the job did not complete"; }
  grep -F "[Job $id] " "$C/log/error_log" | sed 's/.*\[Job [0-9]*\] //; s/\\"/"/g' >"$ZT_DIR/$1.err"
}

note "the printer that answers on IPv4"
print four
[ "$(sed -n 7p "$log" | tr -d '\r')" = "socket://$ZT_ADDR_NET:9100/" ] \
  || { cat -A "$log" >&2; die "four: the log does not name the IPv4 address"; }
# IPv4 first: the IPv6 address was never tried.
grep -qF 'Resolved as "socket://' "$ZT_DIR/four.err" || { cat "$ZT_DIR/four.err" >&2; die "four: no resolution logged"; }
if grep -qF 'Trying "socket://[' "$ZT_DIR/four.err"; then cat "$ZT_DIR/four.err" >&2; die "four: IPv6 tried before IPv4"; fi

note "the printer that answers on IPv6"
print six
[ "$(sed -n 7p "$log" | tr -d '\r')" = "socket://[v1.fe80::2+${ZT_TAG}a]:9100/" ] \
  || { cat -A "$log" >&2; die "six: the log does not name the IPv6 address"; }
grep -qF "\"socket://$SILENT4:9100/\" does not answer: " "$ZT_DIR/six.err" \
  || { cat "$ZT_DIR/six.err" >&2; die "six: the silent IPv4 address was not tried first"; }
note "ok"
