#!/usr/bin/env python3
"""Writes i18n/LanguageNameTable.inc: the ISO 639-1 two-letter codes with their English names.

The names come from Debian's iso-codes package (its ISO 639-2 file lists the two-letter codes),
with "; " between alternative names written as ", " ("Dutch; Flemish" -> "Dutch, Flemish").
The table is ordered by name and starts with the entry "yy" -> "Unknown".

"bh" (Bihari languages) is left out: it is a collective code that ISO 639-1 has withdrawn, so the
two-letter standard has 183 codes.

Usage: scripts/gen-language-names.py [iso_639-2.json] > i18n/LanguageNameTable.inc
"""
import json
import sys

WITHDRAWN = {"bh"}


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/iso-codes/json/iso_639-2.json"
    with open(source, encoding="utf-8") as f:
        data = json.load(f)
    rows = sorted(
        ((e["name"].replace("; ", ", "), e["alpha_2"]) for e in data["639-2"]
         if "alpha_2" in e and e["alpha_2"] not in WITHDRAWN),
        key=lambda r: (r[0], r[1]))
    out = sys.stdout
    out.write("// ISO 639-1 codes and their English names, ordered by name, after the entry for unknown codes.\n")
    out.write("// Written by scripts/gen-language-names.py from Debian's iso-codes data; do not edit.\n")
    out.write('{"yy", "Unknown"},\n')
    for name, code in rows:
        if '"' in name or "\\" in name:
            raise SystemExit("unexpected character in name: " + name)
        out.write('{"%s", "%s"},\n' % (code, name))


if __name__ == "__main__":
    main()
