#!/bin/sh
# Test double of the suite's own backends (vusb, vusbu, vusbo, vdri, the
# discovery scheme) and of the raw-socket printer's listener side: records its
# arguments, DEVICE_URI and the job's bytes into the folder written below when
# the test installs it (cupsd hands backends a clean environment, so the folder
# cannot come from the test's own). The job's bytes get their name last, once
# they are whole, so a reader that sees it has the job and its other files.
RECORD_DIR="@RECORD_DIR@"
scheme=$(basename "$0")
if [ $# -eq 0 ]; then
    # List mode: one fixed device line.
    echo "direct $scheme \"Cardovel\" \"Cardovel test double\""
    exit 0
fi
job="$RECORD_DIR/$scheme.$1"
for a in "$@"; do printf '%s\n' "$a"; done > "$job.argv"
printf '%s' "$DEVICE_URI" > "$job.uri"
if [ $# -ge 6 ]; then cat "$6" > "$job.part"; else cat > "$job.part"; fi
mv "$job.part" "$job.data"
exit 0
