#!/bin/bash
# Sweep benchmark: the application's subnet sweep of a /24 against
# `nmap -n -p 515,9100 -T4` of the same /24, inside network namespaces of its
# own (five answering hosts, the rest silent; see
# tests/discovery/netns/lib.sh). Needs root and nmap. nmap runs with -n: the
# namespace has no DNS server, and its reverse look-ups would otherwise make
# most of its time. Progress goes to standard error; the result is one table
# row ("ROW|work|anchor|project|ratio|goal") on standard output.
# usage: bench/sweep.sh BUILD_DIR [ROUNDS]
set -u
BUILD=$(readlink -f "${1:-build}")
ROUNDS=${2:-3}
PROBE="$BUILD/tests/discovery/discovery_netprobe"
[ -x "$PROBE" ] || { echo "build discovery_netprobe first ($PROBE)" >&2; exit 2; }
command -v nmap >/dev/null 2>&1 || { echo "nmap is not installed (apt-get install nmap)" >&2; exit 2; }
. "$(dirname "$0")/../tests/discovery/netns/lib.sh"
dt_setup 2 3 7 20 200 >&2
dt_printers >&2
P=$DT_PREFIX

ms_of() {  # command... -> elapsed milliseconds on stdout
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}

: >"/tmp/sweep-bench.$$"
for round in $(seq "$ROUNDS"); do
  # Each run starts without neighbour entries, as a first sweep would.
  dt_host ip neigh flush all
  nn=$(ms_of dt_host nmap -n -p 515,9100 -T4 "${P}0/24")
  dt_host ip neigh flush all
  s=$(ms_of dt_host "$PROBE" sweep 0)
  echo "round $round: nmap -n ${nn} ms, sweep ${s} ms" >&2
  echo "$nn $s" >>"/tmp/sweep-bench.$$"
done
found=$(dt_host "$PROBE" sweep 0 2>/dev/null | tr -d '\r' | grep -c .)
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
an=$(awk '{print $1}' "/tmp/sweep-bench.$$" | median)
sw=$(awk '{print $2}' "/tmp/sweep-bench.$$" | median)
awk -v found="$found" -v a="$an" -v b="$sw" 'BEGIN {
  printf "ROW|subnet sweep of a /24, %d printers found (anchor: nmap -n -p 515,9100 -T4 of the same /24)|%.2f s|%.2f s|%.2f|-\n", found, a / 1000, b / 1000, b / a
}'
rm -f "/tmp/sweep-bench.$$"
