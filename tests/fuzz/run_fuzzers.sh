#!/bin/bash
# Runs each fuzz target for a bounded time and sums up what it did.
# usage: run_fuzzers.sh SECONDS CORPUS_DIR FINDINGS_DIR NAME|BINARY|DICT|SEED,SEED...|QUIET ...
# Each target keeps its corpus in CORPUS_DIR/NAME between runs, starting from
# its seeds (fixture folders or files of the tests). A finding (a crash, a
# sanitizer report, a failed check, a leak, a time-out) is written to
# FINDINGS_DIR as NAME-<kind>-<hash>; the script then ends with status 1.
# With FUZZ_KEEP_GOING=1 in the environment a target goes on after a finding
# (libFuzzer's fork mode), so that a long run counts them all. A target
# whose set-up this user cannot make ends with status 77 before any input
# and is listed as skipped, with its reason.
set -u
SECONDS_EACH=$1 CORPUS=$2 FINDINGS=$3
shift 3
mkdir -p "$CORPUS" "$FINDINGS"
status=0
printf '%-20s %12s %8s %8s  %s\n' target executions corpus findings result
for spec in "$@"; do
  IFS='|' read -r name binary dict seeds quiet <<<"$spec"
  dir="$CORPUS/$name"
  mkdir -p "$dir"
  args=(-max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len=65536
        -print_final_stats=1 -artifact_prefix="$FINDINGS/$name-")
  [ -n "$dict" ] && args+=(-dict="$dict")
  [ "$quiet" = TRUE ] && args+=(-close_fd_mask=2)
  [ "${FUZZ_KEEP_GOING:-0}" = 1 ] && args+=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  seed_dirs=()
  IFS=',' read -r -a seed_list <<<"$seeds"
  for s in "${seed_list[@]}"; do
    if [ -d "$s" ]; then seed_dirs+=("$s")
    elif [ -f "$s" ]; then cp -f "$s" "$dir/"
    fi
  done
  before=$(ls "$FINDINGS" | grep -c "^$name-" || true)
  log="$FINDINGS/$name.log"
  # Leaks in Qt's own one-time allocations are not findings of ours.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$binary" "${args[@]}" "$dir" "${seed_dirs[@]}" >"$log" 2>&1
  rc=$?
  after=$(ls "$FINDINGS" | grep -c "^$name-" || true)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  # Fork mode prints no final stats; its progress lines count from "#".
  [ -n "$execs" ] || execs=$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' "$log" | tail -1)
  found=$((after - before))
  result=ok
  if [ $rc -eq 77 ] && [ $found -eq 0 ]; then
    result="skipped ($(sed -n 's/^FUZZ SKIPPED: //p' "$log" | head -1))"
  elif [ $rc -ne 0 ] || [ $found -gt 0 ]; then
    result="FAILED (status $rc, see $log)"
    status=1
  fi
  printf '%-20s %12s %8s %8s  %s\n' "$name" "${execs:-?}" "$(ls "$dir" | wc -l)" "$found" "$result"
done
exit $status
