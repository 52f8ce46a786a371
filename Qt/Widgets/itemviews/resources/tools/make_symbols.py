#!/usr/bin/env python3
"""Draws the 13 x 13 steel-grade symbol pictures into ../symbols/.

Run by hand after changing a picture; the build uses the PNG files. White is
the background (the cell painter masks it out). Each picture is a diameter
sign with the grade letter at the top right and the grade's suffix letters
below it (a second suffix is a bar under the first).
"""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "symbols")
SIZE = 13
INK = (0, 0, 0)
WHITE = (255, 255, 255)

# 3 x 5 letters, rows top to bottom, '#' is ink.
LETTERS = {
    "A": [".#.", "#.#", "###", "#.#", "#.#"],
    "B": ["##.", "#.#", "##.", "#.#", "##."],
    "C": [".##", "#..", "#..", "#..", ".##"],
    "D": ["##.", "#.#", "#.#", "#.#", "##."],
    "E": ["###", "#..", "##.", "#..", "###"],
    "F": ["###", "#..", "##.", "#..", "#.."],
    "G": [".##", "#..", "#.#", "#.#", ".##"],
    "L": ["#..", "#..", "#..", "#..", "###"],
    "N": ["#.#", "###", "###", "#.#", "#.#"],
    "Y": ["#.#", "#.#", ".#.", ".#.", ".#."],
}

NAMES = ["SDIABFE", "SDIAEEE", "SDIABE", "SDIACE", "SDIACFE", "SDIAEFE", "SDIAA", "SDIAB",
         "SDIABF", "SDIAC", "SDIACF", "SDIAD", "SDIAE", "SDIAEF", "SDIAG", "SDIAL", "SDIAN", "SDIAY"]


def diameter_sign(px):
    # An upright ellipse crossed by a vertical stroke.
    cx, cy, rx, ry = 3.5, 6.0, 3.0, 3.6
    for y in range(SIZE):
        for x in range(8):
            d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
            if 0.62 <= d <= 1.28:
                px[y][x] = INK
    for y in range(1, 12):
        px[y][3] = INK
        px[y][4] = INK


def letter(px, ch, left, top):
    for dy, row in enumerate(LETTERS[ch]):
        for dx, cell in enumerate(row):
            if cell == "#":
                px[top + dy][left + dx] = INK


def picture(name):
    px = [[WHITE] * SIZE for _ in range(SIZE)]
    diameter_sign(px)
    marks = name[len("SDIA"):]
    letter(px, marks[0], 9, 0)
    if len(marks) > 1:
        letter(px, marks[1], 9, 6)
    if len(marks) > 2:
        for x in range(9, 12):
            px[12][x] = INK
    return px


def write_png(path, px):
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in NAMES:
        write_png(os.path.join(OUT, name + ".png"), picture(name))


if __name__ == "__main__":
    main()
