#!/bin/sh
# Test double around the driver's raster filter: keeps a copy of the job it
# is handed (one per job), and its title, in the folder written below at installation, then
# runs the bundle's own filter on that copy, so the printer gets labels. The
# copy gets its name only once it is whole, so a reader that sees the name
# has all of it.
RECORD_DIR="@RECORD_DIR@"
if [ $# -ge 6 ]; then src="$6"; else src=-; fi
cat "$src" > "$RECORD_DIR/.filter.$1.part" || exit 1
# The job's title, as lpq and the print queue window list it.
printf '%s' "$3" > "$RECORD_DIR/filter.$1.title" || exit 1
mv "$RECORD_DIR/.filter.$1.part" "$RECORD_DIR/filter.$1.data" || exit 1
exec "@FILTER@" "$1" "$2" "$3" "$4" "$5" "$RECORD_DIR/filter.$1.data"
