#!/usr/bin/env python3
"""Draws the widget kit's small icons and cursors into ../icons/.

Run by hand after changing a picture; the PNG files are what the build uses.
Standard library only: the drawing canvas is the content generators' own.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "..", "data", "gen"))
from pngcanvas import Canvas as SampledCanvas, rgba  # noqa: E402

SS = 4  # supersampling factor
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "icons")


class Canvas(SampledCanvas):
    def __init__(self, w, h, background=(0, 0, 0, 0)):
        super().__init__(w, h, SS, background)

    def save(self, name):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(self.png())


def triangle(cv, direction, x, y, w, h, c):
    if direction == "down":
        cv.polygon([(x, y), (x + w, y), (x + w / 2, y + h)], c)
    elif direction == "up":
        cv.polygon([(x, y + h), (x + w, y + h), (x + w / 2, y)], c)
    elif direction == "left":
        cv.polygon([(x + w, y), (x + w, y + h), (x, y + h / 2)], c)
    else:
        cv.polygon([(x, y), (x, y + h), (x + w, y + h / 2)], c)


def main():
    os.makedirs(OUT, exist_ok=True)
    grey = rgba("#7b8794")
    blue = rgba("#658cd9")

    # Scroll-bar arrows: 8 x 4 along a vertical bar, 4 x 8 along a horizontal one.
    for name, d, w, h in (("scrolluparrow.png", "up", 8, 4), ("scrolldownarrow.png", "down", 8, 4),
                          ("scrollleftarrow.png", "left", 4, 8), ("scrollrightarrow.png", "right", 4, 8)):
        cv = Canvas(w, h)
        triangle(cv, d, 0, 0, w, h, rgba("#8a9bb8"))
        cv.save(name)

    # Drop-down arrow of the cell combo box and the font and line-width pickers.
    cv = Canvas(9, 5)
    triangle(cv, "down", 0, 0, 9, 5, rgba("#5a6b7b"))
    cv.save("TBXCustomComboBoxEx-downarrow.png")

    # Arrow drawn at the right end of the window combo box's text part.
    cv = Canvas(20, 17)
    triangle(cv, "down", 6, 7, 9, 5, rgba("#5a6b7b"))
    cv.save("TBXWindowComboBoxEx-downarrow.png")

    # Ellipsis button of the window combo box, normal and pressed.
    for name, top, bottom, border in (("TBXWindowComboBoxEx-ellipsis.png", "#f2f6fa", "#e9edf4", "#5da7e5"),
                                      ("TBXWindowComboBoxEx-ellipsis-press.png", "#d9e4f2", "#c9d7ea", "#de9a53")):
        cv = Canvas(20, 17)
        cv.rect(1, 1, 18, 15, rgba(top))
        cv.rect(1, 9, 18, 7, rgba(bottom))
        cv.frame(1, 1, 18, 15, rgba(border))
        for x in (6, 10, 14):
            cv.rect(x - 1, 10, 2, 2, rgba("#44515a"))
        cv.save(name)

    # Size grip of the free popup: a triangle of dots in the bottom-right corner.
    for name, c in (("TBXComboBoxPopupEx-sizegrip.png", rgba("#9aa8bd")),
                    ("TBXComboBoxPopupEx-sizegriphover.png", blue)):
        cv = Canvas(10, 10)
        for row in range(3):
            for col in range(row + 1):
                cv.rect(8 - 3 * col, 2 + 3 * row, 2, 2, c)
        cv.save(name)

    # Spin-box arrows, 8 x 6, normal and hover.
    for name, d, c in (("arrowup.png", "up", grey), ("arrowdown.png", "down", grey),
                       ("arrowuphover.png", "up", blue), ("arrowdownhover.png", "down", blue)):
        cv = Canvas(8, 6)
        triangle(cv, d, 0, 1, 8, 4, c)
        cv.save(name)

    # Month navigation of the calendar, 16 x 16.
    for name, d in (("arrowleft.png", "left"), ("arrowright.png", "right")):
        cv = Canvas(16, 16)
        triangle(cv, d, 5, 3, 6, 10, rgba("#ffffff"))
        cv.save(name)

    # Month combo box arrow: a down arrow under a short line.
    cv = Canvas(8, 6)
    cv.rect(0, 0, 8, 1, rgba("#222222"))
    triangle(cv, "down", 0, 2, 8, 4, rgba("#222222"))
    cv.save("arrowwithline.png")

    # Calendar sign, 15 x 16.
    cv = Canvas(15, 16)
    cv.rect(0, 2, 15, 14, rgba("#ffffff"))
    cv.frame(0, 2, 15, 14, rgba("#5a7db8"))
    cv.rect(0, 2, 15, 4, rgba("#5a7db8"))
    cv.rect(3, 0, 2, 4, rgba("#44515a"))
    cv.rect(10, 0, 2, 4, rgba("#44515a"))
    for yy in (8, 11):
        for xx in (2, 5, 8, 11):
            cv.rect(xx, yy, 2, 2, rgba("#7b8794"))
    cv.save("calendar.png")

    # Ellipsis picture of the button edits: three grey dots, 18 x 17.
    cv = Canvas(18, 17)
    for x in (5, 9, 13):
        cv.disc(x, 11, 1.2, rgba("#6f6f6f"))
    cv.save("TBXLineButtonEditEx-ellipsis.png")

    # Line-width picker: no line (white square, red diagonal), 14 x 14.
    cv = Canvas(14, 14)
    cv.rect(0, 0, 14, 14, rgba("#ffffff"))
    cv.frame(0, 0, 14, 14, rgba("#c0c0c0"))
    cv.line(12.5, 1.5, 1.5, 12.5, rgba("#ff0000"), 1.2)
    cv.save("TBXLineWidthEx-noline.png")

    # Dashed-lines sign in front of the more-lines button, 34 x 25.
    cv = Canvas(34, 25)
    for i, y in enumerate((8, 12, 16)):
        dash, gap = (3, 2) if i != 1 else (1, 1)
        x = 10
        while x < 28:
            cv.rect(x, y, min(dash, 28 - x), 1 + (i == 2), rgba("#44515a"))
            x += dash + gap
    cv.save("TBXLineWidthEx-virtualLine.png")

    # Three stacked lines of growing width, 23 x 10.
    cv = Canvas(23, 10)
    cv.rect(2, 1, 19, 1, rgba("#44515a"))
    cv.rect(2, 4, 19, 2, rgba("#44515a"))
    cv.rect(2, 7, 19, 3, rgba("#44515a"))
    cv.save("TBXLineWidthEx-line.png")

    # Font list: scalable-font sign (double T), 16 x 16, and an 8 x 8 check mark.
    cv = Canvas(16, 16)
    cv.rect(1, 2, 8, 2, rgba("#8a8a8a"))
    cv.rect(4, 2, 2, 10, rgba("#8a8a8a"))
    cv.rect(6, 5, 9, 2, rgba("#1d5fb4"))
    cv.rect(9.5, 5, 2, 10, rgba("#1d5fb4"))
    cv.save("TBXFontListEx-true_type.png")
    cv = Canvas(8, 8)
    cv.line(0.8, 4.2, 3.0, 6.6, rgba("#2b2b2b"), 1.5)
    cv.line(3.0, 6.6, 7.3, 1.0, rgba("#2b2b2b"), 1.5)
    cv.save("TBXFontListEx-check_mark.png")

    # More-colours button of the colour picker: a small palette at the left, 40 x 30.
    cv = Canvas(40, 30)
    for (x, y, c) in ((12, 6, "#ff010f"), (20, 6, "#fedf7d"), (12, 14, "#37b64a"), (20, 14, "#0171c0")):
        cv.rect(x, y, 8, 8, rgba(c))
    cv.frame(12, 6, 16, 16, rgba("#7f7f7f"))
    cv.save("GColorListEx-moreColorIcon.png")

    # Grid cursors: fill handle (thin black cross) and range move (four-way arrow), 19 x 19.
    cv = Canvas(19, 19)
    cv.rect(8, 1, 3, 17, rgba("#ffffff"))
    cv.rect(1, 8, 17, 3, rgba("#ffffff"))
    cv.rect(9, 2, 1, 15, rgba("#000000"))
    cv.rect(2, 9, 15, 1, rgba("#000000"))
    cv.save("rangeFillingCursor")
    cv = Canvas(19, 19)
    white, black = rgba("#ffffff"), rgba("#000000")
    for c, g in ((white, 1.0), (black, 0.0)):
        cv.rect(8 + g * 0.5, 3, 3 - g, 13, c)
        cv.rect(3, 8 + g * 0.5, 13, 3 - g, c)
        triangle(cv, "up", 5.5 + g, 0.5 + g, 8 - 2 * g, 4 - g, c)
        triangle(cv, "down", 5.5 + g, 14.5, 8 - 2 * g, 4 - g, c)
        triangle(cv, "left", 0.5 + g, 5.5 + g, 4 - g, 8 - 2 * g, c)
        triangle(cv, "right", 14.5, 5.5 + g, 4 - g, 8 - 2 * g, c)
    cv.save("rangeMoveCursor")


if __name__ == "__main__":
    main()
