# Shared set-up of the namespace tests and the benchmark (sourced by bash).
#
# Two network namespaces joined by a veth pair: "host" plays this computer
# (its avahi-daemon, zelt94, a private cupsd), "net" plays the network's
# printers (its own avahi-daemon and the publishers). Each namespace gets a
# private dbus-daemon, handed to its programs in DBUS_SYSTEM_BUS_ADDRESS, and
# an avahi-daemon limited to its veth end, with wide-area off and its own
# /run (a tmpfs in a mount namespace of its own) so two daemons can run.
# Nothing here touches the machine's own interfaces or system bus. Every
# process is ended by pid and the namespaces are deleted on exit, also when
# a check fails.

SKIP=77
# The daemons and administrators' tools (cupsd, avahi-daemon, lpadmin,
# ippeveprinter) live in /usr/sbin, which a user's PATH lacks: a check by
# name must not take one that is there for missing.
PATH="$PATH:/usr/sbin:/sbin"
ZT_PIDS=""
ZT_TAG="zt$$"
ZT_NS_HOST="${ZT_TAG}h"
ZT_NS_NET="${ZT_TAG}n"
# Addresses exist only inside the two namespaces; the third octet varies
# with the pid only to make logs of parallel runs easier to tell apart.
ZT_SUBNET="10.231.$(( $$ % 250 ))"
ZT_ADDR_HOST="$ZT_SUBNET.1"
ZT_ADDR_NET="$ZT_SUBNET.2"

# The system's Python for the helper scripts (standard library only): a
# version manager's shim first in PATH can take seconds to start on a busy
# machine.
ZT_PYTHON=python3
[ -x /usr/bin/python3 ] && ZT_PYTHON=/usr/bin/python3

die() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "== $*" >&2; }

zt_require_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: network namespaces need root" >&2
    exit $SKIP
  fi
  for tool in ip unshare dbus-daemon avahi-daemon avahi-publish avahi-browse; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool not installed" >&2; exit $SKIP; }
  done
}

zt_cleanup() {
  local rc=$?
  set +e
  for pid in $ZT_PIDS; do kill "$pid" 2>/dev/null; done
  # Anything else still running inside our namespaces was started by us.
  for ns in "$ZT_NS_HOST" "$ZT_NS_NET"; do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill "$pid" 2>/dev/null; done
  done
  sleep 0.2
  for pid in $ZT_PIDS; do kill -9 "$pid" 2>/dev/null; done
  for ns in "$ZT_NS_HOST" "$ZT_NS_NET"; do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$pid" 2>/dev/null; done
    ip netns del "$ns" 2>/dev/null
  done
  [ -n "${ZT_DIR:-}" ] && [ -z "${ZT_KEEP:-}" ] && rm -rf "$ZT_DIR"
  exit $rc
}

# Runs a command in a namespace with that namespace's bus.
zt_in() {
  local ns=$1; shift
  local side=host
  [ "$ns" = "$ZT_NS_NET" ] && side=net
  ip netns exec "$ns" env DBUS_SYSTEM_BUS_ADDRESS="unix:path=$ZT_DIR/$side/bus" "$@"
}
zt_host() { zt_in "$ZT_NS_HOST" "$@"; }
zt_net() { zt_in "$ZT_NS_NET" "$@"; }

# Starts a command in the background in a namespace and remembers its pid.
zt_bg() {
  local ns=$1 out=$2; shift 2
  zt_in "$ns" "$@" >"$out" 2>&1 &
  ZT_LAST_PID=$!
  ZT_PIDS="$ZT_PIDS $ZT_LAST_PID"
}

zt_wait_for() {  # seconds, command...
  local limit=$1; shift
  local end=$(( $(date +%s) + limit ))
  until "$@" >/dev/null 2>&1; do
    [ "$(date +%s)" -lt "$end" ] || return 1
    sleep 0.1
  done
}

zt_side_up() {  # namespace side interface address
  local ns=$1 side=$2 ifname=$3 addr=$4
  local dir="$ZT_DIR/$side"
  mkdir -p "$dir"
  cat >"$dir/dbus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$dir/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
  cat >"$dir/avahi.conf" <<CONF
[server]
host-name=$ns
use-ipv4=yes
use-ipv6=no
allow-interfaces=$ifname
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
[reflector]
enable-reflector=no
[rlimits]
CONF
  zt_bg "$ns" "$dir/dbus.log" dbus-daemon --config-file="$dir/dbus.conf" --nofork --nopidfile
  zt_wait_for 30 test -S "$dir/bus" || die "dbus-daemon of $side did not start"
  # A private /run holds this daemon's pid file and socket.
  zt_bg "$ns" "$dir/avahi.log" unshare -m sh -c \
    'mount -t tmpfs zelt-run /run && mkdir /run/avahi-daemon && exec avahi-daemon -f "$1" --no-drop-root --no-chroot --no-rlimits --no-proc-title' \
    sh "$dir/avahi.conf"
  zt_wait_for 30 grep -q "Server startup complete" "$dir/avahi.log" \
    || { cat "$dir/avahi.log" >&2; die "avahi-daemon of $side did not start"; }
}

# Each end knows the other's link address, and the multicast DNS group's,
# for good. The kernel keeps one neighbour table for every namespace of the
# machine, with one limit; while other work fills it (a sweep of a /24 on a
# link makes 256 entries), an entry it must make anew is refused and the
# packet dropped. Fixed entries are outside the limit and never dropped.
zt_fixed_neighbours() {
  local near far
  near=$(ip -n "$ZT_NS_HOST" -o link show dev "${ZT_TAG}a" | sed -n 's|.*link/ether \([0-9a-f:]*\).*|\1|p')
  far=$(ip -n "$ZT_NS_NET" -o link show dev "${ZT_TAG}b" | sed -n 's|.*link/ether \([0-9a-f:]*\).*|\1|p')
  [ -n "$near" ] && [ -n "$far" ] || die "no link addresses on the veth pair"
  ip -n "$ZT_NS_HOST" neigh replace "$ZT_ADDR_NET" lladdr "$far" dev "${ZT_TAG}a" nud permanent \
    && ip -n "$ZT_NS_NET" neigh replace "$ZT_ADDR_HOST" lladdr "$near" dev "${ZT_TAG}b" nud permanent \
    && ip -n "$ZT_NS_HOST" neigh replace 224.0.0.251 lladdr 01:00:5e:00:00:fb dev "${ZT_TAG}a" nud permanent \
    && ip -n "$ZT_NS_NET" neigh replace 224.0.0.251 lladdr 01:00:5e:00:00:fb dev "${ZT_TAG}b" nud permanent \
    || die "cannot fix the neighbours' link addresses"
}

# Creates both namespaces and their daemons. ZT_DIR holds every file.
zt_setup() {
  zt_require_root
  ZT_DIR=$(mktemp -d /tmp/zelt-netns-XXXXXX)
  chmod 755 "$ZT_DIR"
  trap zt_cleanup EXIT
  trap 'exit 1' INT TERM
  ip netns add "$ZT_NS_HOST" || die "cannot create namespace"
  ip netns add "$ZT_NS_NET" || die "cannot create namespace"
  ip link add "${ZT_TAG}a" netns "$ZT_NS_HOST" type veth peer name "${ZT_TAG}b" netns "$ZT_NS_NET" \
    || die "cannot create veth pair"
  ip -n "$ZT_NS_HOST" addr add "$ZT_ADDR_HOST/24" dev "${ZT_TAG}a"
  ip -n "$ZT_NS_NET" addr add "$ZT_ADDR_NET/24" dev "${ZT_TAG}b"
  for ns in "$ZT_NS_HOST" "$ZT_NS_NET"; do ip -n "$ns" link set lo up; done
  ip -n "$ZT_NS_HOST" link set "${ZT_TAG}a" up multicast on
  ip -n "$ZT_NS_NET" link set "${ZT_TAG}b" up multicast on
  zt_fixed_neighbours
  zt_side_up "$ZT_NS_HOST" host "${ZT_TAG}a" "$ZT_ADDR_HOST"
  zt_side_up "$ZT_NS_NET" net "${ZT_TAG}b" "$ZT_ADDR_NET"
}

# avahi-publish in a namespace, in the background; zt_published waits until
# every service started so far is established (probing takes most of a
# second, so the services probe side by side).
ZT_PUBLISHED=""
zt_publish() {  # namespace name type port [txt...]
  local ns=$1 name=$2; shift 2
  local out="$ZT_DIR/publish.$RANDOM.$RANDOM"
  zt_bg "$ns" "$out" avahi-publish -s "$name" "$@"
  ZT_PUBLISHED="$ZT_PUBLISHED $out"
}
zt_published() {
  local out
  for out in $ZT_PUBLISHED; do
    zt_wait_for 30 grep -q "Established under name" "$out" || { cat "$out" >&2; die "cannot publish ($out)"; }
  done
}

# avahi-browse's resolved, parsable view of the printer service types from
# the host side (one browse of all types: the namespace holds nothing else).
zt_browse() {
  zt_host avahi-browse -arpkt 2>/dev/null \
    | awk -F';' '$5 ~ /^_(ipp|ipps|ipp-tls|fax-ipp|printer|pdl-datastream|riousbprint)\._tcp$/'
}
# One "name;type" line per service (each once).
zt_browse_names() {
  zt_browse | awk -F';' '$1=="=" {print $4 ";" $5}' | sort -u
}

# Waits until the host side has resolved `count` distinct services.
zt_wait_visible() {  # count seconds
  local want=$1 limit=${2:-20}
  local end=$(( $(date +%s) + limit ))
  while [ "$(zt_browse_names | wc -l)" -lt "$want" ]; do
    [ "$(date +%s)" -lt "$end" ] || { zt_browse_names >&2; die "only $(zt_browse_names | wc -l) of $want services visible"; }
    sleep 0.3
  done
}

# Writes the configuration of a private cupsd for the host namespace into
# folder $1: its own state, spool and log folders, a socket $1/sock, server
# bin $1/serverbin (the caller fills it), and the host namespace's bus for its
# DNS-SD lookups. Callers append what only they need.
zt_write_cupsd_conf() {
  mkdir -p "$1/serverbin/backend" "$1/state" "$1/cache" "$1/spool/tmp" "$1/log" "$1/ppd"
  cat >"$1/cups-files.conf" <<CONF
ServerRoot $1
StateDir $1/state
CacheDir $1/cache
RequestRoot $1/spool
TempDir $1/spool/tmp
ServerBin $1/serverbin
DataDir /usr/share/cups
AccessLog $1/log/access_log
ErrorLog $1/log/error_log
PageLog $1/log/page_log
SetEnv DBUS_SYSTEM_BUS_ADDRESS unix:path=$ZT_DIR/host/bus
CONF
  cat >"$1/cupsd.conf" <<CONF
LogLevel debug
Listen $1/sock
Browsing No
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
CONF
}

# Name service of a stock Debian 12 without multicast DNS, written into
# folder $1: a hosts file that knows only this computer ("hosts"), name
# service through files and DNS only ("nsswitch.conf"), and a DNS server on
# loopback where none listens ("resolv.conf"), so a DNS question fails at
# once inside the namespace and never leaves it. Run a command under them
# with: unshare -m sh -c "$ZT_STOCK_NAMES" sh FOLDER COMMAND... (bind mounts
# over /etc in a mount namespace of the command's own).
zt_write_stock_names() {
  mkdir -p "$1"
  printf '127.0.0.1\tlocalhost\n127.0.1.1\tcardovel-test\n::1\tlocalhost ip6-localhost ip6-loopback\n' >"$1/hosts"
  printf 'passwd: files\ngroup: files\nshadow: files\nhosts: files dns\nnetworks: files\nservices: files\n' >"$1/nsswitch.conf"
  printf 'nameserver 127.0.0.1\n' >"$1/resolv.conf"
}
ZT_STOCK_NAMES='d=$1; shift
for f in hosts nsswitch.conf resolv.conf; do mount --bind "$d/$f" "/etc/$f" || exit 97; done
exec "$@"'

# Starts a private cupsd on this computer's side under the stock name
# service, as the jobs of a zelt94 queue meet it: zelt94 (the program $1) and
# the system backends named after $2 in its server-bin folder, the system's
# filters, and the support folder as the application's installation lays it
# out (made by DRIVER_LAYOUT $2 below a root of the test's, with nothing
# loosened: the scheduler runs the backends as lp). Sets C (its folder),
# SUPPORT (the support folder) and CUPS_SERVER.
zt_start_cupsd() {  # zelt94 driver_layout backend...
  local zelt=$1 layout=$2 serverbin name d
  shift 2
  serverbin=$(cups-config --serverbin 2>/dev/null || echo /usr/lib/cups)
  C="$ZT_DIR/cups"
  zt_write_cupsd_conf "$C"
  [ -e "$ZT_DIR/names/hosts" ] || zt_write_stock_names "$ZT_DIR/names"
  mkdir "$ZT_DIR/root" && chmod 755 "$ZT_DIR/root"   # stands for "/"
  "$layout" "$ZT_DIR/root" || die "the installation's layout could not be made"
  SUPPORT="$ZT_DIR/root/Library/Application Support/Varnholt"
  install -m 755 "$zelt" "$C/serverbin/backend/zelt94"
  for name in "$@"; do
    [ -x "$serverbin/backend/$name" ] || die "no CUPS $name backend"
    ln -s "$serverbin/backend/$name" "$C/serverbin/backend/$name"
  done
  for d in filter daemon cgi-bin notifier; do
    [ -e "$serverbin/$d" ] && ln -s "$serverbin/$d" "$C/serverbin/$d"
  done
  echo "SetEnv ZELT_TEST_SUPPORT_DIR $SUPPORT" >>"$C/cups-files.conf"
  cat >>"$C/cupsd.conf" <<CONF
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  zt_bg "$ZT_NS_HOST" "$ZT_DIR/cupsd.out" unshare -m sh -c "$ZT_STOCK_NAMES" \
    sh "$ZT_DIR/names" cupsd -f -c "$C/cupsd.conf" -s "$C/cups-files.conf"
  zt_wait_for 30 test -S "$C/sock" || { cat "$ZT_DIR/cupsd.out" "$C/log/error_log" >&2; die "cupsd did not start"; }
  export CUPS_SERVER="$C/sock"
}
