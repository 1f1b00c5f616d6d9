#!/bin/bash
# Runs the import window's probe time-out and its subnet sweep inside a
# network namespace of its own: loopback up and a veth pair whose near end
# has ARP off, so a connection to another address of its subnet leaves on
# the link and nothing ever answers. The namespace has no name and ends with
# the process; nothing reaches the machine's own network.
# usage: network_step.sh <import_ui_test>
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
subnet="10.233.$(( $$ % 250 ))"
exec unshare --net bash -c '
  set -eu
  ip link set lo up
  ip link add imsilent0 type veth peer name imsilent1
  ip link set imsilent0 arp off up
  ip link set imsilent1 up
  ip addr add "$1.1/24" dev imsilent0
  IMPORT_UNROUTABLE_ADDRESS="$1.2" IMPORT_SWEEP_PREFIX="$1." QT_QPA_PLATFORM=offscreen \
    exec "$2" probeTimesOut findNetworkPrinters
' import-ns "$subnet" "$test_binary"
