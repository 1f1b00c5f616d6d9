#!/bin/bash
# The bench target: every benchmark in turn, then one table of work, anchor,
# project and ratio (project / anchor), each anchor measured in the same run
# on this machine. Run as root. Progress and details go to standard error.
# Exits 1 when a part fails or gives no row (after the table of the rows
# the others gave), naming those parts.
# usage: bench/bench.sh BUILD_DIR [discovery|sweep|queues|labels|start|filter|extraction]...
set -u
set -o pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=$(readlink -f "${1:-$HERE/../build}")
shift
PARTS=${*:-discovery sweep queues labels start filter extraction}
[ "$(id -u)" -eq 0 ] || { echo "the bench runs as root" >&2; exit 2; }
for part in $PARTS; do
  case $part in
    discovery|sweep|queues|labels|start|filter|extraction) ;;
    *) echo "unknown part $part (discovery, sweep, queues, labels, start, filter or extraction)" >&2; exit 2 ;;
  esac
done
ROWS=$(mktemp /tmp/cardovel-bench-rows.XXXXXX)

run_part() {
  case $1 in
    discovery) bash "$HERE/zelt94_discovery.sh" "$BUILD" ;;
    sweep) bash "$HERE/sweep.sh" "$BUILD" ;;
    queues)
      QT_QPA_PLATFORM=offscreen "$BUILD/bench/queue_install_bench" 5 500 | awk '
        {n[NR]=$1; a[NR]=$2; p[NR]=$3; r[NR]=$4}
        END {
          for (i = 1; i <= NR; i++)
            printf "ROW|queue install, %d PPDs installed: lpadmin, cupsaccept and cupsenable through one root broker (anchor: lpadmin -E -P of the same PPD)|%.1f ms|%.1f ms|%.2f|<= 3 %s\n", n[i], a[i], p[i], p[i] / a[i], (p[i] / a[i] <= 3) ? "met" : "NOT MET"
          if (NR == 2) {
            printf "ROW|queue install: %d PPDs against %d (anchor: the install with %d)|%.1f ms|%.1f ms|%.2f|<= 2 %s\n", n[2], n[1], n[1], p[1], p[2], p[2] / p[1], (p[2] / p[1] <= 2) ? "met" : "NOT MET"
            printf "ROW|queue table rebuild per PPD: %d against %d (anchor: the rebuild with %d)|%.3f ms|%.3f ms|%.2f|<= 2 %s\n", n[2], n[1], n[1], r[1], r[2], r[2] / r[1], (r[2] / r[1] <= 2) ? "met" : "NOT MET"
          }
        }' ;;
    labels) QT_QPA_PLATFORM=offscreen "$BUILD/bench/label_wait_bench" ;;
    start) bash "$HERE/start.sh" "$BUILD" ;;
    filter)
      QT_QPA_PLATFORM=offscreen "$BUILD/bench/filter_bench" \
        "$BUILD/Cardovel.app/Contents/Resources/Varnholt/Filters/rastertovarnholtP" ;;
    extraction)
      QT_QPA_PLATFORM=offscreen "$BUILD/bench/extraction_bench" "$BUILD/Cardovel.app/Contents/Resources/pdfsplit" ;;
  esac
}

FAILED=""
PART_ROWS=$(mktemp /tmp/cardovel-bench-part.XXXXXX)
trap 'rm -f "$ROWS" "$PART_ROWS"' EXIT
for part in $PARTS; do
  echo "== $part" >&2
  run_part "$part" | tee "$PART_ROWS" | { grep -v '^ROW|' >&2 || true; }
  status=${PIPESTATUS[0]}
  rows=$(grep -c '^ROW|' "$PART_ROWS")
  cat "$PART_ROWS" >>"$ROWS"
  if [ "$status" -ne 0 ]; then
    FAILED="$FAILED $part (exit status $status)"
  elif [ "$rows" -eq 0 ]; then
    FAILED="$FAILED $part (no row)"
  fi
done

echo
echo "| Work | Anchor | Project | Ratio | Goal |"
echo "|---|---|---|---|---|"
grep '^ROW|' "$ROWS" | cut -d'|' -f2- | awk -F'|' '{printf "| %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5}'
if [ -n "$FAILED" ]; then
  echo >&2
  echo "bench FAILED:$FAILED" >&2
  exit 1
fi
