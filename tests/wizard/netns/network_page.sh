#!/bin/bash
# Runs the printer page's time-out case and the subnet sweep of
# wizard_ui_test inside a network
# namespace of its own: loopback up and a veth pair whose near end has ARP
# off, so a connection to another address of its subnet leaves on the link
# and nothing ever answers. The namespace has no name and ends with the
# process; nothing reaches the machine's own network.
# usage: network_page.sh <wizard_ui_test>
set -eu
SKIP=77
test_binary=$1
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
  ip link set lo up
  ip link add wzsilent0 type veth peer name wzsilent1
  ip link set wzsilent0 arp off up
  ip link set wzsilent1 up
  ip addr add "$1.1/24" dev wzsilent0
  WIZARD_UNROUTABLE_ADDRESS="$1.2" WIZARD_SWEEP_PREFIX="$1." QT_QPA_PLATFORM=offscreen \
    exec "$2" networkNextTimesOut findNetworkPrinters
' timeout-ns "$subnet" "$test_binary"
