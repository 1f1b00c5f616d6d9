#!/bin/bash
# The Bonjour listings against real daemons in network namespaces: printers
# published over avahi on the network side, zelt94 as the backend of a
# private cupsd on this computer's side. The CUPS route reads `lpinfo -l`,
# the direct route runs the backend itself; both are checked line by line.
# usage: bonjour.sh NETPROBE ZELT94
set -u
PROBE=$(readlink -f "$1")
ZELT=$(readlink -f "$2")
. "$(dirname "$0")/../../dirbackend/netns/lib.sh"
# Root first: without it nothing below can run, whatever is installed.
zt_require_root
command -v cupsd >/dev/null 2>&1 || { echo "SKIP: cupsd not installed" >&2; exit $SKIP; }
zt_setup

note "publishing"
zt_publish "$ZT_NS_NET" "Front Desk" _ipp._tcp 631 "usb_MFG=Vivoz" "usb_MDL=ZD420"
zt_publish "$ZT_NS_NET" "Shipping Queue @ Shipping Mac" _ipp._tcp 631 "printer-type=0x801046" "UUID=77-aa" "ty=Vivoz GK420d"
# Names and UUIDs that libcups alone would put into the URI unencoded, or
# that the device line carries escaped.
zt_publish "$ZT_NS_NET" 'Say "Hi" \ There' _ipp._tcp 631 'UUID=a"b#c%FF' 'ty=Vivoz "Q" \2'
zt_publish "$ZT_NS_NET" $'Del\x7fName' _ipp._tcp 631
zt_publish "$ZT_NS_NET" "Lab: 2" _ipp._tcp 631 "usb_MFG=Vivoz" "usb_MDL=ZT410"
zt_published
zt_wait_visible 5 20

note "cupsd"
SERVERBIN=$(cups-config --serverbin 2>/dev/null || echo /usr/lib/cups)
C="$ZT_DIR/cups"
zt_write_cupsd_conf "$C"
install -m 755 "$ZELT" "$C/serverbin/backend/zelt94"
# lpinfo asks cups-deviced, which lives in the system's daemon folder.
for d in daemon filter; do
  [ -e "$SERVERBIN/$d" ] && ln -s "$SERVERBIN/$d" "$C/serverbin/$d"
done
zt_bg "$ZT_NS_HOST" "$ZT_DIR/cupsd.out" cupsd -f -c "$C/cupsd.conf" -s "$C/cups-files.conf"
zt_wait_for 30 test -S "$C/sock" || { cat "$ZT_DIR/cupsd.out" "$C/log/error_log" >&2; die "cupsd did not start"; }

# The application's system root: the backend folder holds zelt94, as the
# installation leaves it (root runs no backend through a link).
R="$ZT_DIR/root"
mkdir -p "$R$SERVERBIN/backend"
install -m 755 "$ZELT" "$R$SERVERBIN/backend/zelt94"

note "listings"
CUPS_SERVER="$C/sock" zt_host "$PROBE" bonjour "$R" zelt94 >"$ZT_DIR/out" 2>"$ZT_DIR/err" \
  || { cat "$ZT_DIR/out" "$ZT_DIR/err" "$C/log/error_log" >&2; die "bonjour listing failed"; }
sort "$ZT_DIR/out" >"$ZT_DIR/got"
sort >"$ZT_DIR/want" <<'LINES'
cups|zelt94://Front%20Desk._ipp._tcp.local./|Front Desk|Front Desk|ZD420
cups|zelt94://Shipping%20Queue%20%40%20Shipping%20Mac._ipp._tcp.local./cups?uuid=77-aa|Shipping Queue @ Shipping Mac|Shipping Queue|GK420d
backend|zelt94://Front%20Desk._ipp._tcp.local./|Front Desk - Using Bonjour
backend|zelt94://Shipping%20Queue%20%40%20Shipping%20Mac._ipp._tcp.local./cups?uuid=77-aa|Shipping Queue @ Shipping Mac - Using Bonjour
cups|zelt94://Say%20%22Hi%22%20%5C%20There._ipp._tcp.local./?uuid=a%22b%23c%25FF|Say "Hi" \ There|Say "Hi" \ There|"Q" \2
backend|zelt94://Say%20%22Hi%22%20%5C%20There._ipp._tcp.local./?uuid=a%22b%23c%25FF|Say "Hi" \ There - Using Bonjour
cups|zelt94://Del%7FName._ipp._tcp.local./|Del Name|Del Name|
backend|zelt94://Del%7FName._ipp._tcp.local./|Del Name - Using Bonjour
cups|zelt94://Lab%3A%202._ipp._tcp.local./|Lab: 2|Lab: 2|ZT410
backend|zelt94://Lab%3A%202._ipp._tcp.local./|Lab: 2 - Using Bonjour
LINES
diff "$ZT_DIR/want" "$ZT_DIR/got" >&2 || die "listings differ"
note "ok"
