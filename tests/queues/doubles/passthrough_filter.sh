#!/bin/sh
# Test double of the driver's raster filter: passes its input on unchanged and
# keeps a copy (one per job) in the folder written below at installation. The
# copy gets its name only once it is whole, so a reader that sees the name
# has all of it.
RECORD_DIR="@RECORD_DIR@"
if [ $# -ge 6 ]; then src="$6"; else src=-; fi
cat "$src" | tee "$RECORD_DIR/.filter.$1.part" || exit 1
mv "$RECORD_DIR/.filter.$1.part" "$RECORD_DIR/filter.$1.data"
