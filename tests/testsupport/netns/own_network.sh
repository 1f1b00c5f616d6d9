#!/bin/sh
# Runs a test in a network namespace of its own, with loopback only: the
# ports it binds, the application's fixed Relayon port among them, are then
# its own, and no other program on this machine (a running Cardovel, another
# run of the tests) can hold them first. The namespace has no name and ends
# with the test. Needs root; without it the test runs as it is (its parts
# that bind the fixed port need root too, and skip).
# usage: own_network.sh COMMAND [ARGUMENT...]
set -eu
if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null 2>&1 || ! command -v ip >/dev/null 2>&1; then
  exec "$@"
fi
exec unshare --net sh -c 'ip link set lo up && exec "$@"' own-network "$@"
