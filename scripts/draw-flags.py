#!/usr/bin/env python3
"""Draws the 16 x 16 flag pictures of the language list as 24-bit BMP files.

  de.bmp  German: black, red and gold stripes
  en.bmp  English: the Union Flag, simplified to 16 x 16 pixels
  yy.bmp  any language without a picture of its own: a grey flag with a question mark

Usage: scripts/draw-flags.py [folder]   (default: languages beside this script's folder)
"""
import os
import struct
import sys

SIZE = 16
BLACK, RED, GOLD = (0, 0, 0), (221, 0, 0), (255, 206, 0)
BLUE, WHITE, UK_RED = (1, 33, 105), (255, 255, 255), (200, 16, 46)
GREY, DARK = (200, 200, 200), (80, 80, 80)


def german(x, y):
    return BLACK if y < 5 else RED if y < 11 else GOLD


def english(x, y):
    cx, cy = x - 7.5, y - 7.5
    if abs(cx) < 1.0 or abs(cy) < 1.0:  # red cross
        return UK_RED
    if abs(cx) < 2.5 or abs(cy) < 2.5:  # its white border
        return WHITE
    d = abs(cx) - abs(cy)  # distance from the diagonals, signed
    if abs(d) < 1.6:
        # the thin red diagonal lies beside the middle of the white one, turned clockwise
        red_side = d < 0 if cx * cy > 0 else d > 0
        return UK_RED if red_side and abs(d) < 1.0 else WHITE
    return BLUE


QUESTION = [
    "................",
    "................",
    "......####......",
    ".....##..##.....",
    ".........##.....",
    "........##......",
    ".......##.......",
    ".......##.......",
    "................",
    ".......##.......",
    ".......##.......",
    "................",
]


def unknown(x, y):
    if y < 2 or y >= 14:
        return GREY
    row = QUESTION[y - 2] if y - 2 < len(QUESTION) else "." * SIZE
    return DARK if row[x] == "#" else GREY


def write_bmp(path, pixel):
    row_bytes = SIZE * 3  # 48, already a multiple of four
    image = bytearray()
    for y in range(SIZE - 1, -1, -1):  # BMP rows run bottom-up
        for x in range(SIZE):
            r, g, b = pixel(x, y)
            image += bytes((b, g, r))
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(image), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(image), 2835, 2835, 0, 0)
    assert len(image) == row_bytes * SIZE
    with open(path, "wb") as f:
        f.write(header + info + image)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "languages")
    for name, pixel in (("de.bmp", german), ("en.bmp", english), ("yy.bmp", unknown)):
        write_bmp(os.path.join(folder, name), pixel)


if __name__ == "__main__":
    main()
