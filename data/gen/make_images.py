#!/usr/bin/env python3
"""Draws the dialogs' pictures into data/images/ and writes the positions of the
weld drawings' number fields to weld_spots.json (read by make_sections.py).

Usage: make_images.py [output folder, default: data/]
"""
import json
import os

from make_sections import WELD_ARGS
from pngcanvas import CLEAR, Canvas, rgba
from tbljson import output_folder, write_text

STEEL = rgba("#4a6fa5")
LIGHT = rgba("#a9bfdd")
INK = rgba("#2b3440")
DIM = rgba("#c0392b")
WHITE = rgba("#ffffff")
FIELD_FRAME = rgba("#9aa8bd")
SPOT_W, SPOT_H = 50, 25


def box(cv, u, x, y, s):
    """Maps unit rectangles (ux, uy, uw, uh) into the square (x, y, s)."""
    ux, uy, uw, uh = u
    cv.rect(x + ux * s, y + uy * s, uw * s, uh * s, STEEL)


def hollow(cv, outer, inner, x, y, s):
    box(cv, outer, x, y, s)
    ux, uy, uw, uh = inner
    cv.rect(x + ux * s, y + uy * s, uw * s, uh * s, CLEAR)


def i_shape(top, bottom, tf=0.12, tw=0.09):
    return [(0.5 - top / 2, 0, top, tf), (0.5 - bottom / 2, 1 - tf, bottom, tf), (0.5 - tw / 2, tf, tw, 1 - 2 * tf)]


SHAPES = {
    0: i_shape(0.55, 0.55),
    1: [(0.25, 0, 0.11, 1), (0.25, 0, 0.5, 0.12), (0.25, 0.88, 0.5, 0.12)],
    2: [(0.15, 0, 0.12, 1), (0.15, 0.88, 0.7, 0.12)],
    3: [(0.2, 0, 0.12, 1), (0.2, 0.88, 0.5, 0.12)],
    6: i_shape(0.9, 0.9),
    7: [(0.25, 0, 0.08, 1), (0.25, 0, 0.45, 0.08), (0.25, 0.92, 0.45, 0.08), (0.62, 0, 0.08, 0.22),
        (0.62, 0.78, 0.08, 0.22)],
    8: [(0.46, 0, 0.08, 1), (0.46, 0, 0.42, 0.08), (0.12, 0.92, 0.42, 0.08), (0.8, 0, 0.08, 0.22),
        (0.12, 0.78, 0.08, 0.22)],
    10: [(0.05, 0.2, 0.9, 0.12), (0.455, 0.2, 0.09, 0.6)],
    12: i_shape(0.8, 0.8),
    13: i_shape(0.55, 0.9),
    16: i_shape(0.8, 0.8) + [(0.1, 0.455, 0.3, 0.09), (0.6, 0.455, 0.3, 0.09), (0.1, 0.3, 0.08, 0.4),
                             (0.82, 0.3, 0.08, 0.4)],
    17: [(0.1, 0.1, 0.8, 0.12), (0.455, 0.1, 0.09, 0.8)],
    18: [(0, 0, 1, 0.1), (0.2, 0.1, 0.08, 0.8), (0.72, 0.1, 0.08, 0.8), (0.2, 0.9, 0.6, 0.1)],
    20: [(0, 0.42, 1, 0.16)],
    21: [(0, 0.42, 1, 0.16)],
}


def draw_section(cv, sid, x, y, s):
    if sid in SHAPES:
        for u in SHAPES[sid]:
            box(cv, u, x, y, s)
    if sid == 21:
        for k in range(6):
            cx = x + (0.1 + k * 0.16) * s
            cv.polygon([(cx - 0.04 * s, y + 0.5 * s), (cx, y + 0.45 * s), (cx + 0.04 * s, y + 0.5 * s),
                        (cx, y + 0.55 * s)], LIGHT)
    elif sid in (4, 15):
        cv.ring(x + s / 2, y + s / 2, s * 0.48, s * (0.12 if sid == 4 else 0.07), STEEL)
    elif sid == 5:
        cv.disc(x + s / 2, y + s / 2, s * 0.4, STEEL)
    elif sid == 9:
        hollow(cv, (0.1, 0.1, 0.8, 0.8), (0.2, 0.2, 0.6, 0.6), x, y, s)
    elif sid == 14:
        hollow(cv, (0.15, 0, 0.7, 1), (0.25, 0.1, 0.5, 0.8), x, y, s)
    elif sid == 19:
        cv.polygon([(x, y + 0.15 * s), (x + s, y + 0.15 * s), (x + s, y + 0.55 * s), (x, y + 0.85 * s)], LIGHT)
        cv.rect(x, y + 0.1 * s, s, 0.05 * s, STEEL)
        cv.line(x, y + 0.87 * s, x + s, y + 0.57 * s, STEEL, 0.05 * s)
    elif sid == 22:
        cv.disc(x + s / 2, y + s / 2, s * 0.45, STEEL)
        for dx, dy in ((0, -0.3), (0.3, 0), (0, 0.3), (-0.3, 0), (0, 0)):
            cv.disc(x + (0.5 + dx) * s, y + (0.5 + dy) * s, s * 0.05, LIGHT)
    elif sid == 23:
        cv.ring(x + s / 2, y + s / 2, s * 0.45, s * 0.08, STEEL)
        cv.rect(x + 0.05 * s, y + 0.49 * s, 0.9 * s, 0.02 * s, LIGHT)


def save(cv, out, *path):
    name = os.path.join(out, "images", *path)
    os.makedirs(os.path.dirname(name), exist_ok=True)
    with open(name, "wb") as f:
        f.write(cv.png())


def small_icons(out):
    for sid in list(range(0, 11)) + list(range(12, 24)):
        cv = Canvas(48, 48)
        draw_section(cv, sid, 6, 6, 36)
        save(cv, out, "SectionIcons", "SmallIcon", "type%d.png" % sid)
    cv = Canvas(48, 48)
    cv.frame(8, 8, 32, 32, STEEL, 2)
    cv.rect(22, 14, 4, 20, STEEL)
    cv.rect(14, 22, 20, 4, STEEL)
    save(cv, out, "SectionIcons", "SmallIcon", "define.png")
    for name, fill, border in (("slip.png", rgba("#9fb7db", 70), rgba("#6f93c9")),
                               ("click.png", rgba("#3d7bd9", 90), rgba("#2a5db0"))):
        cv = Canvas(48, 48)
        cv.rect(1, 1, 46, 46, fill)
        cv.frame(1, 1, 46, 46, border, 2)
        save(cv, out, "SectionIcons", "Style", name)


def labelled(cv, label, x, y):
    cv.text(x, y, label, DIM, 14, 1.6)


def dimensions(cv, sid, x, y, s):
    """The main dimensions drawn on the section: a height at the left, a width above."""
    vertical = {4: "D", 5: "D", 15: "D", 22: "d", 23: "d", 19: "h1", 20: "t", 21: "t"}.get(sid, "H")
    horizontal = {4: None, 5: None, 15: None, 22: None, 23: None, 13: "B1", 18: "B1", 19: "L"}.get(sid, "B")
    cv.line(x - 14, y, x - 14, y + s, DIM, 1.2)
    for yy in (y, y + s):
        cv.line(x - 20, yy, x - 8, yy, DIM, 1.2)
    labelled(cv, vertical, x - 22 - Canvas.text_width(vertical, 14), y + s / 2 - 7)
    if horizontal:
        cv.line(x, y - 14, x + s, y - 14, DIM, 1.2)
        for xx in (x, x + s):
            cv.line(xx, y - 20, xx, y - 8, DIM, 1.2)
        labelled(cv, horizontal, x + s / 2 - Canvas.text_width(horizontal, 14) / 2, y - 34)


def hot_rolled(out):
    for sid in range(0, 11):
        cv = Canvas(300, 300, 2, WHITE)
        draw_section(cv, sid, 70, 60, 200)
        dimensions(cv, sid, 70, 60, 200)
        save(cv, out, "SectionIcons", "BigIcon", "hot_rolled", "type%d.png" % sid)


def editor_drawings(out):
    """Weld and ball drawings, 480 x 320, with a labelled empty field per dimension."""
    spots = {}
    for sid in list(WELD_ARGS) + [20, 21]:
        cv = Canvas(480, 320, 2, WHITE)
        cv.frame(0, 0, 480, 320, rgba("#d5dce6"))
        draw_section(cv, sid, 70, 60, 220)
        dimensions(cv, sid, 70, 60, 220)
        for i, name in enumerate(WELD_ARGS.get(sid, [])):
            sx, sy = 400, 20 + i * 29
            spots["%d.%s" % (sid, name)] = [sx, sy]
            cv.text(sx - 8 - Canvas.text_width(name, 12), sy + 6, name, INK, 12, 1.4)
            cv.frame(sx, sy, SPOT_W, SPOT_H, FIELD_FRAME)
        folder = "ball" if sid >= 20 else "weld"
        save(cv, out, "SectionIcons", "BigIcon", folder, "type%d.png" % sid)
    return spots


def structure_types(out):
    grey, blue = rgba("#8a97a8"), rgba("#2f6fd0")
    for code in ("MG", "KJ", "J", "WJ"):
        for suffix, c in (("", grey), ("1", blue)):
            cv = Canvas(96, 72)
            if code == "MG":
                cv.polyline([(14, 64), (14, 26), (48, 10), (82, 26), (82, 64)], c, 4)
                cv.line(6, 65, 90, 65, c, 2)
            elif code == "KJ":
                for xx in (14, 48, 82):
                    cv.line(xx, 8, xx, 66, c, 4)
                for yy in (10, 30, 50):
                    cv.line(12, yy, 84, yy, c, 3)
                cv.line(6, 66, 90, 66, c, 2)
            elif code == "J":
                pts = [(8, 52), (88, 52), (48, 14)]
                cv.polyline(pts + [pts[0]], c, 3)
                for xx in (28, 48, 68):
                    cv.line(xx, 52, xx, 52 - (38 * (1 - abs(xx - 48) / 40)), c, 2)
                cv.line(28, 52, 48, 14, c, 2)
                cv.line(68, 52, 48, 14, c, 2)
                cv.line(28, 33, 48, 52, c, 2)
                cv.line(68, 33, 48, 52, c, 2)
            else:
                for k in range(5):
                    cv.line(10 + k * 19, 10, 10 + k * 19, 62, c, 2)
                    cv.line(10, 10 + k * 13, 86, 10 + k * 13, c, 2)
                for i in range(4):
                    for j in range(4):
                        cv.line(10 + i * 19, 10 + j * 13, 29 + i * 19, 23 + j * 13, c, 1.2)
                        cv.disc(10 + i * 19, 10 + j * 13, 2.5, c)
            save(cv, out, "StructTypeselect", code + suffix + ".png")


def ui_icons(out):
    # Close cross of a window's title bar (drawn on the blue title strip).
    cv = Canvas(16, 16, 4)
    cv.line(4, 4, 12, 12, WHITE, 1.8)
    cv.line(12, 4, 4, 12, WHITE, 1.8)
    save(cv, out, "UIIcons", "close.png")


def table_page_icons(out):
    """The table tool bar's ten buttons (normal, hover "1", disabled "2") and the
    pictures of the floor and column dialogs."""
    def glyph(cv, stem, c):
        if stem == "projectInf":
            cv.frame(7, 5, 18, 22, c, 2)
            for y in (11, 16, 21):
                cv.rect(11, y, 10, 2, c)
        elif stem == "addParts":
            cv.frame(5, 9, 14, 14, c, 2)
            cv.rect(21, 15, 8, 2, c)
            cv.rect(24, 12, 2, 8, c)
        elif stem == "deleteRow":
            cv.frame(5, 9, 22, 6, c, 2)
            cv.frame(5, 17, 22, 6, c, 1)
            cv.line(10, 8, 22, 16, DIM, 2)
            cv.line(22, 8, 10, 16, DIM, 2)
        elif stem == "FillColor":
            cv.polygon([(8, 14), (16, 6), (24, 14), (16, 22)], c)
            cv.disc(25, 22, 3, DIM)
        elif stem == "sumReport":
            for i, h in enumerate((8, 14, 20)):
                cv.rect(7 + i * 7, 26 - h, 5, h, c)
            cv.rect(5, 26, 22, 2, c)
        elif stem == "floorCopy":
            cv.frame(5, 5, 14, 10, c, 2)
            cv.frame(13, 17, 14, 10, c, 2)
            cv.line(12, 15, 12, 22, c, 2)
            cv.line(12, 22, 13, 22, c, 2)
        elif stem == "exportExcel":
            cv.frame(5, 5, 16, 22, c, 2)
            cv.line(9, 11, 17, 21, rgba("#2e8b57"), 2)
            cv.line(17, 11, 9, 21, rgba("#2e8b57"), 2)
            cv.line(21, 16, 28, 16, c, 2)
            cv.polygon([(25, 12), (29, 16), (25, 20)], c)
        elif stem == "setColum":
            for x in (6, 14, 22):
                cv.frame(x, 6, 5, 20, c, 1)
            cv.rect(14, 6, 5, 20, c)
        elif stem == "moveUp":
            cv.polygon([(16, 6), (26, 18), (6, 18)], c)
            cv.rect(13, 18, 6, 8, c)
        elif stem == "moveDown":
            cv.polygon([(16, 26), (26, 14), (6, 14)], c)
            cv.rect(13, 6, 6, 8, c)

    states = (("", STEEL, CLEAR), ("1", rgba("#2a5db0"), rgba("#dbe6f5")), ("2", rgba("#a0a8b4"), CLEAR))
    for stem in ("projectInf", "addParts", "deleteRow", "FillColor", "sumReport", "floorCopy", "exportExcel",
                 "setColum", "moveUp", "moveDown"):
        for suffix, colour, back in states:
            cv = Canvas(32, 32, 3, back)
            glyph(cv, stem, colour)
            save(cv, out, "UIIcons", "toolbar", stem + suffix + ".png")

    for name, mark in (("addFloor.png", True), ("deleteFloor.png", False)):
        cv = Canvas(16, 16, 4)
        cv.frame(1, 3, 9, 4, STEEL, 1)
        cv.frame(1, 9, 9, 4, STEEL, 1)
        cv.rect(10, 7, 6, 2, DIM if not mark else rgba("#2e8b57"))
        if mark:
            cv.rect(12, 5, 2, 6, rgba("#2e8b57"))
        save(cv, out, "UIIcons", name)
    cv = Canvas(32, 32, 3)
    cv.polygon([(16, 2), (30, 28), (2, 28)], rgba("#f0a30a"))
    cv.rect(15, 10, 3, 10, WHITE)
    cv.rect(15, 22, 3, 3, WHITE)
    save(cv, out, "UIIcons", "attention.png")
    cv = Canvas(16, 16, 4)
    cv.disc(5.5, 6, 3.5, DIM)
    cv.disc(10.5, 6, 3.5, DIM)
    cv.polygon([(2.2, 7.5), (13.8, 7.5), (8, 14)], DIM)
    save(cv, out, "heart.png")
    cv = Canvas(16, 16, 4)
    cv.ring(8, 8, 6, 1.2, rgba("#a0a8b4"))
    save(cv, out, "SetElementGroup.PNG")


def element_icons(out):
    # Marks of the element-type tree: the floor holds elements of the type, or not.
    cv = Canvas(16, 16, 4)
    cv.disc(8, 8, 5, rgba("#2e9e4f"))
    cv.line(5.5, 8, 7.5, 10, WHITE, 1.4)
    cv.line(7.5, 10, 10.8, 5.8, WHITE, 1.4)
    save(cv, out, "UIIcons", "have.png")
    cv = Canvas(16, 16, 4)
    cv.ring(8, 8, 5, 1.2, rgba("#9aa8bd"))
    save(cv, out, "UIIcons", "haveNo.png")
    # The search box's find button.
    cv = Canvas(16, 16, 4)
    cv.ring(6.5, 6.5, 4.5, 1.5, INK)
    cv.line(9.8, 9.8, 14, 14, INK, 2.2)
    save(cv, out, "UIIcons", "find.png")
    # The add cell of the custom element types.
    cv = Canvas(16, 16, 4)
    cv.rect(7, 2, 2, 12, STEEL)
    cv.rect(2, 7, 12, 2, STEEL)
    save(cv, out, "add.png")


def main():
    out = output_folder()
    small_icons(out)
    hot_rolled(out)
    spots = editor_drawings(out)
    structure_types(out)
    ui_icons(out)
    table_page_icons(out)
    element_icons(out)
    write_text(os.path.join(out, "gen", "weld_spots.json"), json.dumps(spots, indent=1, sort_keys=True) + "\n")


if __name__ == "__main__":
    main()
