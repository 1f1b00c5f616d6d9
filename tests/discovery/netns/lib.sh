# Set-up shared by the discovery namespace tests and the sweep benchmark
# (sourced by bash). Two network namespaces joined by a veth pair: "host"
# plays this computer, "net" the local network with its printers and sharing
# computers at addresses of the test's own. No daemons are needed: the
# peers are responders.py. Nothing touches the machine's own interfaces;
# every process is ended by pid and both namespaces are deleted on exit.

SKIP=77
# The daemons and administrators' tools (cupsd, avahi-daemon, lpadmin,
# ippeveprinter) live in /usr/sbin, which a user's PATH lacks: a check by
# name must not take one that is there for missing.
PATH="$PATH:/usr/sbin:/sbin"
DT_PIDS=""
DT_TAG="dt$$"
DT_NS_HOST="${DT_TAG}h"
DT_NS_NET="${DT_TAG}n"
# The third octet varies with the pid only to tell logs of parallel runs apart.
DT_PREFIX="10.232.$(( $$ % 250 ))."
DT_HOST="${DT_PREFIX}1"

# The system's Python for responders.py (standard library only): a version
# manager's shim first in PATH can take seconds to start on a busy machine.
DT_PYTHON=python3
[ -x /usr/bin/python3 ] && DT_PYTHON=/usr/bin/python3

die() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "== $*" >&2; }

dt_require_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: network namespaces need root" >&2
    exit $SKIP
  fi
  for tool in ip "$DT_PYTHON"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool not installed" >&2; exit $SKIP; }
  done
}

dt_cleanup() {
  local rc=$?
  set +e
  for pid in $DT_PIDS; do kill "$pid" 2>/dev/null; done
  for ns in "$DT_NS_HOST" "$DT_NS_NET"; do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$pid" 2>/dev/null; done
    ip netns del "$ns" 2>/dev/null
  done
  [ -n "${DT_DIR:-}" ] && [ -z "${DT_KEEP:-}" ] && rm -rf "$DT_DIR"
  exit $rc
}

# dt_setup HOSTNUM...: the namespaces, the host side at .1 and the network
# side at every host number given (all on one veth, as secondary addresses).
dt_setup() {
  dt_require_root
  DT_DIR=$(mktemp -d /tmp/disc-netns-XXXXXX)
  trap dt_cleanup EXIT
  trap 'exit 1' INT TERM
  ip netns add "$DT_NS_HOST" || die "cannot create namespace"
  ip netns add "$DT_NS_NET" || die "cannot create namespace"
  ip link add "${DT_TAG}a" netns "$DT_NS_HOST" type veth peer name "${DT_TAG}b" netns "$DT_NS_NET" \
    || die "cannot create veth pair"
  ip -n "$DT_NS_HOST" addr add "${DT_HOST}/24" brd + dev "${DT_TAG}a"
  local n
  for n in "$@"; do
    ip -n "$DT_NS_NET" addr add "${DT_PREFIX}$n/24" brd + dev "${DT_TAG}b"
  done
  for ns in "$DT_NS_HOST" "$DT_NS_NET"; do ip -n "$ns" link set lo up; done
  ip -n "$DT_NS_HOST" link set "${DT_TAG}a" up
  ip -n "$DT_NS_NET" link set "${DT_TAG}b" up
}

# dt_fixed_neighbours [GATEWAY_HOSTNUM]: the host side reaches the whole /24
# through one address of the network side instead of on the link, and the
# two ends know each other's link address for good. The kernel keeps one
# neighbour table for every namespace of the machine, with one limit
# (gc_thresh3): a sweep of an on-link /24 puts an entry in it for each of
# its 256 addresses, and a few sweeps at once (this test's, another run's)
# fill it, so that packets to hosts that do answer, here and in every other
# test of the machine, find no entry and are dropped. Routed, a sweep needs
# no entry of its own; the two fixed ones are outside the limit and are
# never dropped for others. The network side answers for its own addresses
# and, forwarding nothing, drops the rest without a word, as an empty
# address would.
dt_fixed_neighbours() {
  local gateway="${DT_PREFIX}${1:-2}"
  local near far
  near=$(ip -n "$DT_NS_HOST" -o link show dev "${DT_TAG}a" | sed -n 's|.*link/ether \([0-9a-f:]*\).*|\1|p')
  far=$(ip -n "$DT_NS_NET" -o link show dev "${DT_TAG}b" | sed -n 's|.*link/ether \([0-9a-f:]*\).*|\1|p')
  [ -n "$near" ] && [ -n "$far" ] || die "no link addresses on the veth pair"
  [ "$(ip netns exec "$DT_NS_NET" cat /proc/sys/net/ipv4/ip_forward)" = 0 ] || die "the network side forwards"
  ip -n "$DT_NS_HOST" addr del "${DT_HOST}/24" dev "${DT_TAG}a" || die "cannot drop the /24"
  ip -n "$DT_NS_HOST" addr add "${DT_HOST}/32" dev "${DT_TAG}a" || die "cannot add the host address"
  ip -n "$DT_NS_HOST" route add "$gateway/32" dev "${DT_TAG}a" || die "cannot route the gateway"
  ip -n "$DT_NS_HOST" route add "${DT_PREFIX}0/24" via "$gateway" dev "${DT_TAG}a" || die "cannot route the /24"
  ip -n "$DT_NS_HOST" neigh replace "$gateway" lladdr "$far" dev "${DT_TAG}a" nud permanent \
    || die "cannot fix the gateway's link address"
  ip -n "$DT_NS_NET" neigh replace "$DT_HOST" lladdr "$near" dev "${DT_TAG}b" nud permanent \
    || die "cannot fix the host's link address"
}

dt_host() { ip netns exec "$DT_NS_HOST" "$@"; }
dt_net() { ip netns exec "$DT_NS_NET" "$@"; }

# dt_responders ARGS...: responders.py on the network side, in the
# background; returns once every socket listens (on a busy machine that
# can take seconds: only a responder that has ended or never says so fails).
dt_responders() {
  local out="$DT_DIR/responders.$RANDOM"
  dt_net "$DT_PYTHON" "$(dirname "${BASH_SOURCE[0]}")/responders.py" "$@" >"$out" 2>&1 &
  local pid=$!
  DT_PIDS="$DT_PIDS $pid"
  local end=$(( $(date +%s) + 60 ))
  until grep -q listening "$out" 2>/dev/null; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$(date +%s)" -ge "$end" ]; then
      cat "$out" >&2
      die "responders did not start"
    fi
    sleep 0.05
  done
}

# The printers of the sweep tests: five hosts, the rest of the /24 silent.
#   .2   LPD, raw and a web page titled "Front DESK Printer"
#   .7   LPD, no web server
#   .20  raw, the print server's own page title
#   .200 LPD, a title with an encoded blank and a "|"
#   .3   raw, a title spread over lines
dt_printers() {
  printf '<html><head><title>Front DESK Printer</title></head><body>x</body></html>' >"$DT_DIR/front.html"
  printf "<html><title>' + LocalizeString.webTitle + '</title></html>" >"$DT_DIR/server.html"
  printf '<title>Lab&nbsp;Room|Annex</title>' >"$DT_DIR/lab.html"
  printf '<TITLE>\r\nForged\r\n10.0.0.9 | x | LPR</TITLE>' >"$DT_DIR/forge.html"
  local p=$DT_PREFIX
  dt_responders tcp ${p}2 515 -- tcp ${p}2 9100 -- http ${p}2 80 "$DT_DIR/front.html" \
    -- tcp ${p}7 515 \
    -- tcp ${p}20 9100 -- http ${p}20 80 "$DT_DIR/server.html" \
    -- tcp ${p}200 515 -- http ${p}200 80 "$DT_DIR/lab.html" \
    -- tcp ${p}3 9100 -- http ${p}3 80 "$DT_DIR/forge.html"
}
