#!/bin/bash
# Runs test functions of a Qt test inside a network namespace of its own:
# loopback up and a veth pair whose near end has ARP off, so a connection to
# another address of its subnet leaves on the link and nothing ever answers.
# The test reads that address from SILENT_LINK_ADDRESS and the subnet's
# prefix ("10.232.n.") from SILENT_LINK_PREFIX. The namespace has no name and
# ends with the process; nothing reaches the machine's own network.
# usage: silent_link.sh <test binary> <test function>...
set -eu
SKIP=77
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: network namespaces need root" >&2
  exit $SKIP
fi
for tool in ip unshare; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool not installed" >&2; exit $SKIP; }
done
subnet="10.232.$(( $$ % 250 ))"
exec unshare --net bash -c '
  set -eu
  subnet=$1
  shift
  ip link set lo up
  ip link add silent0 type veth peer name silent1
  ip link set silent0 arp off up
  ip link set silent1 up
  ip addr add "$subnet.1/24" dev silent0
  SILENT_LINK_ADDRESS="$subnet.2" SILENT_LINK_PREFIX="$subnet." QT_QPA_PLATFORM=offscreen exec "$@"
' silent-link "$subnet" "$@"
