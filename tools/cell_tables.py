#!/usr/bin/env python3
"""Makes src/text/cell_tables.inc, the code points that DrawableInCell refuses, from Unicode's
character data as Python's unicodedata module holds it, or from the UnicodeData.txt and
EastAsianWidth.txt of a directory (Debian's unicode-data package puts them in /usr/share/unicode).
A newer Unicode version is a re-run:

  tools/cell_tables.py > src/text/cell_tables.inc
  tools/cell_tables.py --ucd /usr/share/unicode > src/text/cell_tables.inc

--check FILE compares what it makes with FILE: status 0 when they are the same bytes, 1 when
not, and 77 (skipped) when the data is of another Unicode version than FILE was made from.
"""

import argparse
import os
import sys
import unicodedata

# The tables stop where DrawableInCell refuses everything.
LIMIT = 0x20000

# Blocks taken whole, whatever the data says of each code point in them: CJK with its symbols,
# kana, Hangul compatibility jamo and Yi (East Asian terminals draw the ambiguous ones wide), and
# the emoji and pictographs (drawn one or two cells wide depending on the font; regional
# indicators pair into flags).
WHOLE_BLOCKS = [(0x3040, 0xA4CF), (0x1F000, 0x1FAFF)]

# Hangul vowel and final jamo join a leading one into one wide syllable.
JOINING_JAMO = [(0x1160, 0x11FF), (0xD7B0, 0xD7FF)]

# Controls, format and bidirectional characters, nonspacing and enclosing marks, line and
# paragraph separators, surrogates, private use.
REFUSED_CATEGORIES = {"Cc", "Cf", "Mn", "Me", "Zl", "Zp", "Cs", "Co"}

UNSAFE, UNASSIGNED, DRAWABLE = "unsafe", "unassigned", "drawable"

HEADER = """\
// Made by tools/cell_tables.py from the Unicode {version} character data; re-run it rather
// than edit this file.
//
// kUnsafe: code points that must not reach a cell of the grid: controls (Cc), format and
// bidirectional characters (Cf), nonspacing and enclosing marks (Mn, Me), line and paragraph
// separators, surrogates, private use, noncharacters, East Asian Wide and Fullwidth characters,
// and the Hangul vowel and final jamo that join a leading one; the CJK and emoji blocks are taken
// whole. A run of unassigned code points next to one of these is taken in too, since what a later
// Unicode version puts there is most likely of the same kind.
//
// kUnassigned: the unassigned holes between printable characters (general category Cn): the C
// library, and with it curses, gives them no width, and a later Unicode version may put anything
// there.
"""


def noncharacter(cp):
    return 0xFDD0 <= cp <= 0xFDEF or (cp & 0xFFFE) == 0xFFFE


def in_ranges(ranges, cp):
    return any(first <= cp <= last for first, last in ranges)


class PythonData:
    """The character data that this Python was built with."""

    version = unicodedata.unidata_version

    @staticmethod
    def category(cp):
        return unicodedata.category(chr(cp))

    @staticmethod
    def east_asian_width(cp):
        return unicodedata.east_asian_width(chr(cp))


class FileData:
    """UnicodeData.txt and EastAsianWidth.txt of a directory."""

    def __init__(self, directory):
        self.categories = {}
        with open(os.path.join(directory, "UnicodeData.txt"), encoding="utf-8") as data:
            first = None
            for line in data:
                fields = line.split(";")
                cp, name, category = int(fields[0], 16), fields[1], fields[2]
                if name.endswith(", First>"):
                    first = cp
                    continue
                for each in range(first if name.endswith(", Last>") else cp, cp + 1):
                    self.categories[each] = category
        self.widths = {}
        self.version = None
        with open(os.path.join(directory, "EastAsianWidth.txt"), encoding="utf-8") as data:
            for line in data:
                if self.version is None and line.startswith("# EastAsianWidth-"):
                    self.version = line[len("# EastAsianWidth-"):].split(".txt")[0]
                line = line.split("#")[0].strip()
                if not line:
                    continue
                codes, width = (part.strip() for part in line.split(";"))
                first, _, last = codes.partition("..")
                for each in range(int(first, 16), int(last or first, 16) + 1):
                    self.widths[each] = width

    def category(self, cp):
        return self.categories.get(cp, "Cn")

    def east_asian_width(self, cp):
        return self.widths.get(cp, "N")


def kind_of(data, cp):
    if in_ranges(WHOLE_BLOCKS, cp) or noncharacter(cp):
        return UNSAFE
    category = data.category(cp)
    if category == "Cn":
        return UNASSIGNED  # before the width: Python gives unassigned code points an F
    if category in REFUSED_CATEGORIES or data.east_asian_width(cp) in ("W", "F"):
        return UNSAFE
    return UNSAFE if in_ranges(JOINING_JAMO, cp) else DRAWABLE


def tables(data):
    runs = []  # [first, last, kind] of each stretch of one kind
    for cp in range(LIMIT):
        kind = kind_of(data, cp)
        if runs and runs[-1][2] == kind:
            runs[-1][1] = cp
        else:
            runs.append([cp, cp, kind])
    unsafe, unassigned = [], []
    for index, (first, last, kind) in enumerate(runs):
        if kind == UNASSIGNED:
            before = runs[index - 1][2] if index > 0 else DRAWABLE
            after = runs[index + 1][2] if index + 1 < len(runs) else UNSAFE  # beyond LIMIT
            if UNSAFE not in (before, after):
                unassigned.append((first, last))
                continue
        elif kind != UNSAFE:
            continue
        # A block taken whole stays a range of its own, so that it reads as one.
        joins = (unsafe and unsafe[-1][1] + 1 == first and
                 not any(first == b or unsafe[-1][1] == e for b, e in WHOLE_BLOCKS))
        if joins:
            unsafe[-1] = (unsafe[-1][0], last)
        else:
            unsafe.append((first, last))
    return unsafe, unassigned


def table_text(name, ranges):
    lines, line = [], "   "
    for first, last in ranges:
        entry = " {0x%04X, 0x%04X}," % (first, last)
        if len(line) + len(entry) > 100:
            lines.append(line)
            line = "   "
        line += entry
    lines.append(line)
    return "constexpr CodeRange %s[] = {\n%s\n};\n" % (name, "\n".join(lines))


def made(data):
    unsafe, unassigned = tables(data)
    return (HEADER.format(version=data.version) + "\n" + table_text("kUnsafe", unsafe) + "\n" +
            table_text("kUnassigned", unassigned))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--ucd", metavar="DIR",
                        help="read UnicodeData.txt and EastAsianWidth.txt from DIR")
    parser.add_argument("--check", metavar="FILE",
                        help="compare with FILE instead of printing")
    args = parser.parse_args()
    data = FileData(args.ucd) if args.ucd else PythonData()
    text = made(data)
    if not args.check:
        sys.stdout.write(text)
        return 0
    with open(args.check, encoding="utf-8") as committed:
        old = committed.read()
    if old == text:
        print("%s: as the Unicode %s data makes it" % (args.check, data.version))
        return 0
    if old.split("\n", 1)[0] != text.split("\n", 1)[0]:
        print("%s was made from other Unicode data than %s; not compared" %
              (args.check, data.version))
        return 77
    print("%s differs from what the Unicode %s data makes; re-run %s" %
          (args.check, data.version, sys.argv[0]), file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
