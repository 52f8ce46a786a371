#!/usr/bin/env python3
"""Draws the preview's zoom cursors (a magnifier with plus or minus) into ../.

Run by hand after changing a picture; the PNG files are what the build uses.
Standard library only: the drawing canvas is the content generators' own.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "data", "gen"))
from pngcanvas import Canvas, rgba  # noqa: E402


def magnifier(sign):
    cv = Canvas(32, 32, 4)
    dark = rgba("#202020")
    cv.disc(13, 13, 10, rgba("#ffffff", 230))
    cv.ring(13, 13, 10, 2.2, dark)
    cv.line(20.5, 20.5, 29, 29, dark, 4.0)
    cv.line(8, 13, 18, 13, dark, 2.2)
    if sign == "+":
        cv.line(13, 8, 13, 18, dark, 2.2)
    return cv


def main():
    for name, sign in (("magnify.png", "+"), ("shrink.png", "-")):
        with open(os.path.join(HERE, "..", name), "wb") as f:
            f.write(magnifier(sign).png())


if __name__ == "__main__":
    main()
