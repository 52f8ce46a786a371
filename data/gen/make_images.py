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


def export_glyph(cv, c):
    cv.frame(5, 5, 16, 22, c, 2)
    cv.line(9, 11, 17, 21, rgba("#2e8b57"), 2)
    cv.line(17, 11, 9, 21, rgba("#2e8b57"), 2)
    cv.line(21, 16, 28, 16, c, 2)
    cv.polygon([(25, 12), (29, 16), (25, 20)], c)


def button_set(out, stems, glyph):
    """Tool-bar buttons of 32 pixels in their three states: normal, hover "1", disabled "2"."""
    states = (("", STEEL, CLEAR), ("1", rgba("#2a5db0"), rgba("#dbe6f5")), ("2", rgba("#a0a8b4"), CLEAR))
    for stem in stems:
        for suffix, colour, back in states:
            cv = Canvas(32, 32, 3, back)
            glyph(cv, stem, colour)
            save(cv, out, "UIIcons", "toolbar", stem + suffix + ".png")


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
            export_glyph(cv, c)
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

    button_set(out, ("projectInf", "addParts", "deleteRow", "FillColor", "sumReport", "floorCopy", "exportExcel",
                     "setColum", "moveUp", "moveDown"), glyph)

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

def main_window_icons(out):
    """Title bar, main tool bar, drop-down and help menu, close-project and account pictures."""
    pale, bright, grey = rgba("#eef3fb"), rgba("#ffd966"), rgba("#9aa3b3")
    blue, orange = rgba("#2f6fd0"), rgba("#e67e22")

    def page(cv, c, k=1.0):
        cv.polyline([(6 * k, 3 * k), (15 * k, 3 * k), (19 * k, 7 * k), (19 * k, 21 * k), (6 * k, 21 * k), (6 * k, 3 * k)], c, 1.6 * k)
        cv.polyline([(15 * k, 3 * k), (15 * k, 7 * k), (19 * k, 7 * k)], c, 1.2 * k)

    def new(cv, c, k=1.0):
        page(cv, c, k)
        cv.line(9 * k, 14 * k, 16 * k, 14 * k, c, 1.6 * k)
        cv.line(12.5 * k, 10.5 * k, 12.5 * k, 17.5 * k, c, 1.6 * k)

    def open_(cv, c, k=1.0):
        cv.polyline([(3 * k, 6 * k), (9 * k, 6 * k), (11 * k, 8 * k), (20 * k, 8 * k), (20 * k, 19 * k), (3 * k, 19 * k), (3 * k, 6 * k)], c, 1.6 * k)
        cv.polyline([(3 * k, 19 * k), (7 * k, 12 * k), (22 * k, 12 * k), (20 * k, 19 * k)], c, 1.4 * k)

    def save_(cv, c, k=1.0):
        cv.frame(4 * k, 4 * k, 16 * k, 16 * k, c, 1.6 * k)
        cv.rect(8 * k, 4 * k, 8 * k, 5 * k, c)
        cv.frame(7 * k, 13 * k, 10 * k, 7 * k, c, 1.2 * k)

    def save_as(cv, c, k=1.0):
        save_(cv, c, k)
        cv.line(14 * k, 22 * k, 22 * k, 14 * k, c, 2 * k)

    def undo(cv, c, k=1.0):
        cv.polyline([(19 * k, 18 * k), (19 * k, 12 * k), (16 * k, 9 * k), (6 * k, 9 * k)], c, 1.8 * k)
        cv.polygon([(3 * k, 9 * k), (9 * k, 4.5 * k), (9 * k, 13.5 * k)], c)

    def redo(cv, c, k=1.0):
        cv.polyline([(5 * k, 18 * k), (5 * k, 12 * k), (8 * k, 9 * k), (18 * k, 9 * k)], c, 1.8 * k)
        cv.polygon([(21 * k, 9 * k), (15 * k, 4.5 * k), (15 * k, 13.5 * k)], c)

    def cross(cv, c, k=1.0):
        cv.line(6 * k, 6 * k, 18 * k, 18 * k, c, 2 * k)
        cv.line(18 * k, 6 * k, 6 * k, 18 * k, c, 2 * k)

    def exit_(cv, c, k=1.0):
        cv.polyline([(13 * k, 4 * k), (5 * k, 4 * k), (5 * k, 20 * k), (13 * k, 20 * k)], c, 1.6 * k)
        cv.line(10 * k, 12 * k, 21 * k, 12 * k, c, 1.8 * k)
        cv.polygon([(22 * k, 12 * k), (17 * k, 8 * k), (17 * k, 16 * k)], c)

    shapes = {"new": new, "open": open_, "save": save_, "saveAs": save_as, "undo": undo, "redo": redo}
    for stem, draw in shapes.items():
        for suffix, c in (("", pale), ("1", bright), ("2", grey)):
            cv = Canvas(24, 24)
            draw(cv, c)
            save(cv, out, "UIIcons", "icons", stem + suffix + ".png")
    for name, draw in (("new.png", new), ("open.png", open_), ("save.png", save_), ("saveas.png", save_as),
                       ("close.png", cross), ("exit.png", exit_)):
        cv = Canvas(16, 16)
        draw(cv, blue, 16 / 24)
        save(cv, out, "UIIcons", "dropDown", name)

    cv = Canvas(16, 16, 4)
    cv.line(4, 8, 12, 8, WHITE, 1.8)
    save(cv, out, "UIIcons", "min.png")
    cv = Canvas(16, 16, 4)
    cv.frame(3, 3, 10, 10, WHITE, 1.6)
    save(cv, out, "UIIcons", "max.png")
    cv = Canvas(16, 16, 4)
    cv.frame(3, 6, 8, 7, WHITE, 1.4)
    cv.polyline([(6, 6), (6, 3), (13, 3), (13, 10), (11, 10)], WHITE, 1.4)
    save(cv, out, "UIIcons", "nomal.png")
    cv = Canvas(40, 30)
    cv.rect(4, 3, 32, 24, rgba("#ffffff", 40))
    cv.rect(9, 7, 22, 3, WHITE)
    cv.rect(18.5, 10, 3, 10, WHITE)
    cv.rect(9, 20, 22, 3, WHITE)
    save(cv, out, "UIIcons", "Ferrotab.png")

    for suffix, c, back in (("", INK, rgba("#dfe7f3")), ("1", blue, rgba("#c8d8f0")), ("2", grey, rgba("#eceff3"))):
        cv = Canvas(48, 48)
        cv.rect(3, 3, 42, 42, back)
        cv.frame(3, 3, 42, 42, c, 1.5)
        cv.line(15, 15, 33, 33, c, 3)
        cv.line(33, 15, 15, 33, c, 3)
        save(cv, out, "UIIcons", "toolbar", "close" + suffix + ".png")

    cv = Canvas(20, 20)
    cv.polygon([(3, 8), (7, 8), (13, 3), (13, 17), (7, 12), (3, 12)], bright)
    cv.line(15, 6, 17, 4, bright, 1.2)
    cv.line(15.5, 10, 18.5, 10, bright, 1.2)
    cv.line(15, 14, 17, 16, bright, 1.2)
    save(cv, out, "UIIcons", "icons", "Horn.png")

    cv = Canvas(8, 8)
    cv.polygon([(1, 2), (7, 2), (4, 6)], WHITE)
    save(cv, out, "help", "droppoint.png")
    cv = Canvas(8, 8)
    cv.disc(4, 4, 2, blue)
    save(cv, out, "help", "point.png")
    cv = Canvas(16, 16)
    cv.polygon([(8, 1), (10, 6), (15, 6), (11, 9.5), (12.5, 15), (8, 11.5), (3.5, 15), (5, 9.5), (1, 6), (6, 6)], orange)
    save(cv, out, "help", "newfeature.png")
    cv = Canvas(16, 16)
    cv.polyline([(1, 4), (8, 2), (15, 4), (15, 14), (8, 12), (1, 14), (1, 4)], blue, 1.4)
    cv.line(8, 2, 8, 12, blue, 1.2)
    save(cv, out, "help", "learning.png")
    cv = Canvas(16, 16)
    cv.frame(1.5, 3.5, 13, 9, blue, 1.4)
    cv.polyline([(1.5, 3.5), (8, 9), (14.5, 3.5)], blue, 1.2)
    save(cv, out, "help", "connect.png")
    cv = Canvas(16, 16)
    cv.ring(8, 8, 7, 1.4, blue)
    cv.disc(8, 4.5, 1.1, blue)
    cv.rect(7.1, 6.8, 1.8, 5.5, blue)
    save(cv, out, "help", "about.png")

    cv = Canvas(25, 25)
    cv.disc(12.5, 12.5, 12, rgba("#c8d8f0"))
    cv.disc(12.5, 9.5, 4.5, blue)
    cv.polygon([(4.5, 21), (7, 15.5), (18, 15.5), (20.5, 21), (12.5, 24)], blue)
    save(cv, out, "login.png")

    # The login dialog's head picture and its login button, normal and under the mouse.
    cv = Canvas(408, 90, 2)
    cv.rect(0, 0, 408, 90, rgba("#5776bf"))
    cv.disc(60, 45, 28, rgba("#c8d8f0"))
    cv.disc(60, 36, 10, blue)
    cv.polygon([(42, 64), (48, 52), (72, 52), (78, 64), (60, 70)], blue)
    for i in range(5):
        cv.line(120, 25 + i * 10, 360 - i * 30, 25 + i * 10, rgba("#ffffff", 120 - i * 15), 2)
    save(cv, out, "LoginHead.png")
    for name, back in (("NowLogin.png", rgba("#2f6fd0")), ("NowLogin_mouse.png", rgba("#4a8ae8"))):
        cv = Canvas(228, 42, 2)
        cv.rect(0, 0, 228, 42, back)
        cv.polyline([(96, 21), (132, 21)], WHITE, 3)
        cv.polygon([(140, 21), (126, 12), (126, 30)], WHITE)
        save(cv, out, name)

    # The start page's two large buttons, normal and under the mouse.
    for stem in ("newProj", "openProj"):
        for suffix, back, c in (("", rgba("#5776bf"), pale), ("1", rgba("#2d55b5"), WHITE)):
            cv = Canvas(215, 135, 2)
            cv.rect(0, 0, 215, 135, back)
            cv.frame(6, 6, 203, 123, c, 2)
            if stem == "newProj":
                cv.polyline([(82, 22), (122, 22), (136, 36), (136, 112), (82, 112), (82, 22)], c, 5)
                cv.polyline([(122, 22), (122, 36), (136, 36)], c, 4)
                cv.line(94, 70, 124, 70, c, 6)
                cv.line(109, 55, 109, 85, c, 6)
            else:
                cv.polyline([(60, 32), (88, 32), (98, 42), (150, 42), (150, 104), (60, 104), (60, 32)], c, 5)
                cv.polyline([(60, 104), (78, 66), (160, 66), (150, 104)], c, 5)
            save(cv, out, "defaultPage", stem + suffix + ".png")

def report_page_icons(out):
    """The report pages' shared buttons (back, print, export; normal, hover "1",
    disabled "2") and the seven icons of a report page's own tool bar."""
    def glyph(cv, stem, c):
        if stem == "BackToMainTable":
            cv.polygon([(5, 16), (14, 7), (14, 12), (26, 12), (26, 20), (14, 20), (14, 25)], c)
        elif stem == "print":
            cv.frame(9, 4, 14, 8, c, 2)
            cv.rect(4, 12, 24, 10, c)
            cv.frame(9, 19, 14, 9, c, 2)
            cv.rect(22, 14, 3, 2, WHITE)
        elif stem == "ExportToExcel":
            export_glyph(cv, c)

    button_set(out, ("BackToMainTable", "print", "ExportToExcel"), glyph)

    def bar(cv, stem):
        if stem in ("First", "Last"):
            flip = stem == "Last"
            x = (lambda v: 20 - v) if flip else (lambda v: v)
            cv.rect(min(x(4), x(6)), 5, 2, 10, STEEL)
            cv.polygon([(x(7), 10), (x(15), 4), (x(15), 16)], STEEL)
        elif stem in ("Previous", "Next"):
            x = (lambda v: 20 - v) if stem == "Next" else (lambda v: v)
            cv.polygon([(x(6), 10), (x(14), 4), (x(14), 16)], STEEL)
        else:
            cv.ring(8.5, 8.5, 5.5, 1.6, STEEL)
            cv.line(12.5, 12.5, 17, 17, STEEL, 2.4)
            if stem in ("ZoomIn", "ZoomOut"):
                cv.rect(6, 7.7, 5, 1.6, STEEL)
            if stem == "ZoomIn":
                cv.rect(7.7, 6, 1.6, 5, STEEL)

    for stem in ("First", "Previous", "Next", "Last", "ZoomOut", "ZoomIn", "Zoom"):
        cv = Canvas(20, 20, 4)
        bar(cv, stem)
        save(cv, out, "ReportBarIcons", stem + ".png")


def main():
    out = output_folder()
    small_icons(out)
    hot_rolled(out)
    spots = editor_drawings(out)
    structure_types(out)
    ui_icons(out)
    table_page_icons(out)
    element_icons(out)
    main_window_icons(out)
    report_page_icons(out)
    write_text(os.path.join(out, "gen", "weld_spots.json"), json.dumps(spots, indent=1, sort_keys=True) + "\n")


if __name__ == "__main__":
    main()
