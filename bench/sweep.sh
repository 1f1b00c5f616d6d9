#!/bin/bash
# Sweep benchmark: the application's subnet sweep of a /24 against
# `nmap -p 515,9100 -T4` of the same /24, inside network namespaces of its
# own (five answering hosts, the rest silent; see
# tests/discovery/netns/lib.sh). Needs root and nmap. Prints both times and
# their ratio (sweep / nmap; below 1 means the sweep is faster). nmap is
# also timed with -n: in the namespace there is no DNS server, and its
# reverse look-ups would otherwise weigh on its time.
# usage: bench/sweep.sh BUILD_DIR [ROUNDS]
set -u
BUILD=$(readlink -f "${1:-build}")
ROUNDS=${2:-3}
PROBE="$BUILD/tests/discovery/discovery_netprobe"
[ -x "$PROBE" ] || { echo "build discovery_netprobe first ($PROBE)" >&2; exit 2; }
command -v nmap >/dev/null 2>&1 || { echo "nmap is not installed (apt-get install nmap)" >&2; exit 2; }
. "$(dirname "$0")/../tests/discovery/netns/lib.sh"
dt_setup 2 3 7 20 200
dt_printers
P=$DT_PREFIX

ms_of() {  # command... -> elapsed milliseconds on stdout
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}

sweep_total=0
nmap_total=0
nmapn_total=0
for round in $(seq "$ROUNDS"); do
  # Each run starts without neighbour entries, as a first sweep would.
  dt_host ip neigh flush all
  s=$(ms_of dt_host "$PROBE" sweep 0)
  dt_host ip neigh flush all
  n=$(ms_of dt_host nmap -p 515,9100 -T4 "${P}0/24")
  dt_host ip neigh flush all
  nn=$(ms_of dt_host nmap -n -p 515,9100 -T4 "${P}0/24")
  echo "round $round: sweep ${s} ms, nmap ${n} ms, nmap -n ${nn} ms"
  nmapn_total=$(( nmapn_total + nn ))
  sweep_total=$(( sweep_total + s ))
  nmap_total=$(( nmap_total + n ))
done
dt_host "$PROBE" sweep 0 2>/dev/null | tr -d '\r' | sed 's/^/  found: /'
echo "mean: sweep $(( sweep_total / ROUNDS )) ms, nmap $(( nmap_total / ROUNDS )) ms, nmap -n $(( nmapn_total / ROUNDS )) ms"
awk -v s="$sweep_total" -v n="$nmap_total" -v m="$nmapn_total" \
  'BEGIN { printf "ratio sweep/nmap: %.2f, sweep/nmap -n: %.2f\n", s / n, s / m }'
