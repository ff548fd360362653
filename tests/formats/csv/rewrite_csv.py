#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Rewrites a CSV table with Python's csv module, as another tool would write it.

    rewrite_csv.py IN OUT QUOTING ENDING COLUMNS ENCODING [DELIMITER]

QUOTING is a csv module constant (QUOTE_ALL, QUOTE_NONNUMERIC, QUOTE_MINIMAL); ENDING is
lf or crlf; COLUMNS names the columns of OUT in order, comma-separated: a name of IN's
header (letter case aside; "url" is IN's "Address") takes that column, any other name is a
column of its own that every row fills with the same awkward note; ENCODING is utf-8 or
utf-8-sig (a byte order mark first); DELIMITER is comma (the default), semicolon or tab, as
spreadsheets write tables in some locales.
"""

import csv
import sys


def main(argv):
    source, target, quoting, ending, columns, encoding = argv[1:7]
    delimiter = {"comma": ",", "semicolon": ";", "tab": "\t"}[argv[7] if len(argv) > 7 else "comma"]
    with open(source, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f, strict=True))
    place = {name.lower(): i for i, name in enumerate(rows[0])}
    place["url"] = place["address"]
    wanted = columns.split(",")
    with open(target, "w", encoding=encoding, newline="") as f:
        writer = csv.writer(f, quoting=getattr(csv, quoting), lineterminator={"lf": "\n", "crlf": "\r\n"}[ending],
                            delimiter=delimiter)
        writer.writerow(wanted)
        for row in rows[1:]:
            writer.writerow([row[place[name.lower()]] if name.lower() in place else 'other, "tool"\nnote'
                             for name in wanted])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
