#!/usr/bin/env python3
"""Builds the tab bar's icon-name table from the icon font that the bundle ships.

Material Symbols draws an icon when its name is typed: the font's GSUB table
holds one ligature per icon name, whose glyph is also reachable through a
private-use code point in the cmap. So name -> ligature glyph -> code point
gives the same table as the font's published code point list, and it is taken
from the very file the application loads, so the two cannot drift apart.

Standard library only. Usage:
    make_icon_table.py FONT.ttf OUTPUT.inc
Writes a C++ fragment: one {"name", 0xCODE} row per icon, in byte order of the
names. Exits non-zero when the font lacks the tables it needs.
"""
import struct
import sys


def u16(data, off):
    return struct.unpack_from(">H", data, off)[0]


def u32(data, off):
    return struct.unpack_from(">I", data, off)[0]


def table_directory(data):
    count = u16(data, 4)
    tables = {}
    for i in range(count):
        rec = 12 + 16 * i
        tag = data[rec:rec + 4].decode("latin-1")
        tables[tag] = (u32(data, rec + 8), u32(data, rec + 12))
    return tables


def read_cmap(data, base):
    """Returns {code point: glyph id} from the best Unicode subtable."""
    count = u16(data, base + 2)
    best = None
    for i in range(count):
        platform, encoding, offset = struct.unpack_from(">HHI", data, base + 4 + 8 * i)
        fmt = u16(data, base + offset)
        if platform in (0, 3) and fmt in (4, 12):
            # Format 12 covers every plane; prefer it over format 4.
            if best is None or fmt == 12:
                best = (fmt, base + offset)
    if best is None:
        raise SystemExit("font has no Unicode cmap subtable")
    fmt, sub = best
    mapping = {}
    if fmt == 12:
        groups = u32(data, sub + 12)
        for g in range(groups):
            start, end, glyph = struct.unpack_from(">III", data, sub + 16 + 12 * g)
            for cp in range(start, end + 1):
                mapping[cp] = glyph + (cp - start)
        return mapping
    segx2 = u16(data, sub + 6)
    ends = sub + 14
    starts = ends + segx2 + 2
    deltas = starts + segx2
    ranges = deltas + segx2
    for s in range(segx2 // 2):
        end = u16(data, ends + 2 * s)
        start = u16(data, starts + 2 * s)
        delta = u16(data, deltas + 2 * s)
        range_off = u16(data, ranges + 2 * s)
        for cp in range(start, end + 1):
            if cp == 0xFFFF:
                continue
            if range_off == 0:
                glyph = (cp + delta) & 0xFFFF
            else:
                addr = ranges + 2 * s + range_off + 2 * (cp - start)
                glyph = u16(data, addr)
                if glyph:
                    glyph = (glyph + delta) & 0xFFFF
            if glyph:
                mapping[cp] = glyph
    return mapping


def coverage_glyphs(data, off):
    fmt = u16(data, off)
    glyphs = []
    if fmt == 1:
        for i in range(u16(data, off + 2)):
            glyphs.append(u16(data, off + 4 + 2 * i))
    elif fmt == 2:
        for i in range(u16(data, off + 2)):
            start, end, _ = struct.unpack_from(">HHH", data, off + 4 + 6 * i)
            glyphs.extend(range(start, end + 1))
    return glyphs


def read_ligatures(data, base):
    """Returns [(component glyph ids, ligature glyph id)] of every type-4 lookup."""
    lookup_list = base + u16(data, base + 8)
    ligatures = []
    for li in range(u16(data, lookup_list)):
        lookup = lookup_list + u16(data, lookup_list + 2 + 2 * li)
        kind = u16(data, lookup)
        for si in range(u16(data, lookup + 4)):
            sub = lookup + u16(data, lookup + 6 + 2 * si)
            sub_kind = kind
            if kind == 7:  # extension: the real subtable lies further on
                sub_kind = u16(data, sub + 2)
                sub = sub + u32(data, sub + 4)
            if sub_kind != 4:
                continue
            firsts = coverage_glyphs(data, sub + u16(data, sub + 2))
            for i, first in enumerate(firsts):
                lig_set = sub + u16(data, sub + 6 + 2 * i)
                for j in range(u16(data, lig_set)):
                    lig = lig_set + u16(data, lig_set + 2 + 2 * j)
                    glyph = u16(data, lig)
                    comp_count = u16(data, lig + 2)
                    comps = [first] + [u16(data, lig + 4 + 2 * k) for k in range(comp_count - 1)]
                    ligatures.append((comps, glyph))
    return ligatures


def build_table(path):
    data = open(path, "rb").read()
    tables = table_directory(data)
    for tag in ("cmap", "GSUB"):
        if tag not in tables:
            raise SystemExit(f"font has no {tag} table")
    cmap = read_cmap(data, tables["cmap"][0])
    char_of_glyph = {}
    pua_of_glyph = {}
    for cp, glyph in sorted(cmap.items()):
        if 0xE000 <= cp <= 0xF8FF:
            # An icon that has been renumbered keeps its old code points as
            # well; the published list gives each name the newest one, which
            # is the highest. Ascending order leaves that one in place.
            pua_of_glyph[glyph] = cp
        elif cp < 0x80:
            # Upper- and lower-case letters share one glyph in this font, so
            # names match in any case; the table keeps the lower-case spelling
            # that the font's published list uses.
            if glyph not in char_of_glyph or chr(cp).islower():
                char_of_glyph[glyph] = chr(cp)
    table = {}
    for comps, glyph in read_ligatures(data, tables["GSUB"][0]):
        if glyph not in pua_of_glyph:
            continue  # a ligature without a code point is no icon name
        if not all(c in char_of_glyph for c in comps):
            continue
        name = "".join(char_of_glyph[c] for c in comps)
        # Icon names are lower-case ASCII letters, digits and "_".
        if not all(ch.islower() or ch.isdigit() or ch == "_" for ch in name):
            continue
        table.setdefault(name, pua_of_glyph[glyph])
    return table


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    table = build_table(sys.argv[1])
    names = sorted(table, key=lambda n: n.encode("ascii"))
    with open(sys.argv[2], "w", encoding="ascii", newline="\n") as out:
        out.write("// Generated by Resources/fonts/make_icon_table.py from\n")
        out.write("// Resources/fonts/MaterialSymbolsRounded_200ExtraLight.ttf; do not edit.\n")
        out.write(f"// {len(names)} names, {len(set(table.values()))} code points.\n")
        for name in names:
            out.write(f'{{"{name}", 0x{table[name]:04X}}},\n')
    print(f"{len(names)} names, {len(set(table.values()))} distinct code points")


if __name__ == "__main__":
    main()
