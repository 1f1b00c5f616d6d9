#!/usr/bin/env python3
"""Checks zelt94's device lines against what avahi-browse resolved.

usage: check_report.py DEVICE_LINES BROWSE_LINES EXPECTED [HIDDEN_NAMES...]

DEVICE_LINES is zelt94's standard output; BROWSE_LINES is `avahi-browse
-rpkt` output (parsable, raw types) for the printer types, seen from the same
daemon. EXPECTED holds the exact device lines wanted, in any order. The
names in HIDDEN_NAMES are services this computer registers itself and that
must not appear. Exits 1 with a message on the first difference.
"""
import re
import shlex
import sys
from urllib.parse import unquote


def avahi_unescape(name):
    # avahi-browse -p writes bytes outside the plain set as \DDD (decimal).
    return re.sub(r"\\(\d{3})", lambda m: chr(int(m.group(1))),
                  re.sub(r"\\([^\d])", r"\1", name))


def fail(msg):
    print("FAIL: " + msg, file=sys.stderr)
    sys.exit(1)


def main():
    lines_path, browse_path, expected_path, *hidden = sys.argv[1:]
    lines = [l for l in open(lines_path, encoding="utf-8").read().splitlines() if l]
    expected = [l for l in open(expected_path, encoding="utf-8").read().splitlines() if l]

    if sorted(lines) != sorted(expected):
        fail("device lines differ\n got:\n  " + "\n  ".join(sorted(lines))
             + "\n want:\n  " + "\n  ".join(sorted(expected)))

    browsed = {}
    for row in open(browse_path, encoding="utf-8").read().splitlines():
        f = row.split(";")
        if len(f) > 5 and f[0] == "=":
            browsed.setdefault(avahi_unescape(f[3]), set()).add(f[4])

    reported = {}
    for line in lines:
        parts = shlex.split(line)
        if len(parts) != 6 or parts[0] != "network":
            fail("not a device line: " + line)
        uri, info = parts[1], parts[3]
        host = unquote(uri.split("://", 1)[1].split("/", 1)[0])
        m = re.match(r"^(.*)\.(_[^.]+\._tcp)\.local\.$", host)
        if not m or m.group(1) != info:
            fail("URI host does not name the service: " + line)
        if info in reported:
            fail("printer reported twice: " + info)
        reported[info] = m.group(2)

    for name, regtype in reported.items():
        if regtype not in browsed.get(name, set()):
            fail("%s reported as %s, which avahi-browse did not resolve" % (name, regtype))
    shown = set(browsed) - set(hidden)
    if set(reported) != shown:
        fail("names differ from avahi-browse: zelt94 %s, avahi-browse %s"
             % (sorted(reported), sorted(shown)))
    for name in hidden:
        if name in reported:
            fail("local printer not hidden: " + name)


if __name__ == "__main__":
    main()
