#!/bin/sh
# Records each argument it gets, NUL-terminated, into $RECORD_FILE: shows
# exactly what a composed command line hands its program.
for a in "$@"; do printf '%s\0' "$a"; done > "$RECORD_FILE"
