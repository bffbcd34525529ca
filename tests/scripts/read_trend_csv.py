#!/usr/bin/env python3
"""Reads a live-trend CSV with Python's csv module and checks every row against the values the test
wrote: row i has time 2026-01-02T03:04:05.000Z + i s, conductivity i * 1.25, temperature 20 + i / 100.
Usage: read_trend_csv.py FILE german|international ROWS"""
import csv
import datetime
import sys

path, style, rows = sys.argv[1], sys.argv[2], int(sys.argv[3])
delimiter = ";" if style == "german" else ","
with open(path, newline="", encoding="utf-8") as f:
    table = list(csv.reader(f, delimiter=delimiter))
assert table[0] == ["Zeit", "Leitfähigkeit [µS/cm]", "Temperatur [°C]"], table[0]
assert len(table) == rows + 1, len(table)
start = datetime.datetime(2026, 1, 2, 3, 4, 5, tzinfo=datetime.timezone.utc)
for i, row in enumerate(table[1:]):
    assert len(row) == 3, row
    when = datetime.datetime.fromisoformat(row[0].replace("Z", "+00:00"))
    assert when == start + datetime.timedelta(seconds=i), row
    numbers = [float(v.replace(",", ".")) if style == "german" else float(v) for v in row[1:]]
    if style == "german":
        assert "." not in row[1] + row[2], row
    assert abs(numbers[0] - i * 1.25) < 1e-9 and abs(numbers[1] - (20 + i / 100)) < 1e-9, row
print("ok", rows)
