#!/usr/bin/env python3
"""check_xlrd.py FOLDER: reads the fixture books with xlrd (formatting_info=True)
and their raw records through xlrd's compound-document reader."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from spreadsheets import Failures, record_text, sheet_records  # noqa: E402

try:
    import xlrd
    import xlrd.compdoc
except ImportError:
    print("SKIP: needs xlrd (Debian package python3-xlrd)")
    sys.exit(77)

folder = sys.argv[1]
failures = Failures()
check = failures.check


def open_book(name):
    return xlrd.open_workbook(f"{folder}/{name}", formatting_info=True)


def values_and_names():
    b = open_book("fixture.xls")
    check(b.sheet_names() == ["数据", "Formats", "打印设置", "Sheet4"], f"sheet names {b.sheet_names()}")
    s = b.sheet_by_index(0)
    T, N, B = xlrd.XL_CELL_TEXT, xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_BOOLEAN
    expected = [((0, 0), T, "ASCII text"), ((0, 1), T, "中文文本"), ((0, 2), N, 42.0), ((0, 3), N, 3.25),
                ((0, 4), N, -17.5), ((0, 5), N, 1234567890123.0), ((0, 6), B, 1), ((0, 7), B, 0),
                ((0, 8), T, "0123"), ((1, 0), N, -5.0), ((1, 1), N, 0.1), ((1, 2), N, 536870912.0)]
    for (r, c), ctype, value in expected:
        cell = s.cell(r, c)
        check(cell.ctype == ctype and cell.value == value, f"cell {r},{c}: {cell.ctype} {cell.value!r}")
    check(b.sheet_by_index(3).cell_value(0, 0) == "unnamed", "unnamed sheet")


def formats():
    b = open_book("fixture.xls")
    s = b.sheet_by_name("Formats")

    def xf(r, c):
        return b.xf_list[s.cell_xf_index(r, c)]

    def font(r, c):
        return b.font_list[xf(r, c).font_index]

    def colour(index):
        return b.colour_map.get(index)

    f = font(0, 0)
    check((f.name, f.height, f.bold, colour(f.colour_index)) == ("Arial", 280, 1, (255, 0, 0)),
          f"bold font {f.name} {f.height} {f.bold} {colour(f.colour_index)}")
    f = font(0, 1)
    check((f.name, f.height, f.italic, colour(f.colour_index)) == ("宋体", 180, 1, (12, 34, 56)),
          f"italic font {f.name} {f.height} {f.italic} {colour(f.colour_index)}")
    check(font(0, 2).underline_type == 1 and not font(0, 2).struck_out, "underline")
    check(font(0, 3).struck_out == 1 and font(0, 3).underline_type == 0, "strike-out")

    fill = xf(1, 0)
    check(fill.background.fill_pattern == 1 and colour(fill.background.pattern_colour_index) == (150, 210, 255),
          "solid fill colour")
    border = fill.border
    check((border.left_line_style, border.right_line_style, border.top_line_style, border.bottom_line_style)
          == (1, 1, 1, 1), "thin borders")
    for (r, c), down, up in [((1, 1), 1, 1), ((1, 2), 1, 0), ((1, 3), 0, 1), ((1, 0), 0, 0)]:
        d = xf(r, c).border
        check((d.diag_down, d.diag_up) == (down, up), f"diagonals of {r},{c}: {d.diag_down} {d.diag_up}")
    check(xf(1, 1).border.diag_line_style == 1, "diagonal line style")
    for c in (5, 7, 8, 9):
        check(s.cell_type(1, c) == xlrd.XL_CELL_BLANK and xf(1, c).background.fill_pattern == 1,
              f"formatted blank at 1,{c}")
    check(s.cell_type(1, 6) == xlrd.XL_CELL_EMPTY, "no cell between the blanks")
    check([xf(2, c).alignment.hor_align for c in range(5)] == [0, 1, 2, 3, 5], "horizontal alignments")
    check([xf(3, c).alignment.vert_align for c in range(4)] == [0, 1, 2, 3], "vertical alignments")
    check([xf(3, c).alignment.text_wrapped for c in range(4)] == [1, 0, 0, 0], "wrap")
    check([xf(3, c).alignment.shrink_to_fit for c in range(4)] == [0, 1, 0, 0], "shrink to fit")
    numbers = [(s.cell_value(4, c), b.format_map[xf(4, c).format_key].format_str) for c in range(3)]
    check(numbers == [(64.36159267058669, "0.000"), (1234567.5, "#,##0.00"), (2.0, "0.000")],
          f"number formats {numbers}")


def sheet_layout():
    b = open_book("fixture.xls")
    s = b.sheet_by_name("打印设置")
    check(sorted(s.merged_cells) == [(0, 2, 0, 3), (3, 6, 1, 2)], f"merges {s.merged_cells}")
    widths = {c: (s.colinfo_map[c].width, s.colinfo_map[c].hidden) for c in range(4) if c in s.colinfo_map}
    check(widths == {0: (3510, 0), 1: (5120, 0), 2: (5120, 0), 3: (2560, 1)}, f"columns {widths}")
    check(s.rowinfo_map[0].height == 285 and s.rowinfo_map[2].height == 600, "row heights")
    check(s.horizontal_page_breaks == [(10, 0, 255), (20, 0, 255)], f"page breaks {s.horizontal_page_breaks}")


def shared_strings():
    s = open_book("strings.xls").sheet_by_index(0)
    texts = [s.cell_value(i // 2, i % 2) for i in range(70000)]
    expected = [f"文字{i}" if i % 3 == 0 else f"text {i}" for i in range(70000)]
    check(texts == expected, "70,000 distinct texts")


def palette():
    b = open_book("palette.xls")
    s = b.sheet_by_index(0)
    final = {i: b.colour_map[i] for i in range(8, 64)}

    def nearest(rgb):
        return min(final.values(), key=lambda p: sum((x - y) ** 2 for x, y in zip(p, rgb)))

    for r in range(60):
        rgb = tuple(int(s.cell_value(r, c)) for c in range(3))
        got = b.colour_map[b.xf_list[s.cell_xf_index(r, 3)].background.pattern_colour_index]
        want = rgb if r < 54 else nearest(rgb)
        check(got == want, f"colour {r}: {got} for {rgb}")
    white = b.xf_list[s.cell_xf_index(60, 3)].background.pattern_colour_index
    check(white == 9 and b.colour_map[9] == (255, 255, 255) and b.colour_map[8] == (0, 0, 0), "9 white, 8 black")


def appended():
    for name, sheets in [("appended.xls", 5), ("appended-cells.xls", 5)]:
        b = open_book(name)
        check(b.sheet_names() == ["数据", "Formats", "打印设置", "Sheet4", "追加"], f"{name}: {b.sheet_names()}")
        check(b.sheet_by_index(0).cell_value(0, 1) == "中文文本", f"{name}: old sheet values")
        new = b.sheet_by_name("追加")
        check(new.cell_value(0, 0) == "追加的文本" and new.cell_value(0, 1) == 2.5
              and new.cell_value(1, 0) == "ASCII text", f"{name}: new sheet values")
        xf = b.xf_list[new.cell_xf_index(0, 0)]
        check(b.font_list[xf.font_index].bold == 1 and b.colour_map[xf.background.pattern_colour_index] == (1, 2, 3),
              f"{name}: new sheet format")
        old = b.sheet_by_name("Formats")
        check(b.font_list[b.xf_list[old.cell_xf_index(0, 0)].font_index].name == "Arial", f"{name}: old formats")

        def shown(sheet, r, c):
            return b.format_map[b.xf_list[sheet.cell_xf_index(r, c)].format_key].format_str

        # The new number format takes a code the loaded book's own do not use.
        check(shown(new, 0, 2) == "0.0" and shown(old, 4, 0) == "0.000" and shown(old, 4, 1) == "#,##0.00",
              f"{name}: number formats {shown(new, 0, 2)} {shown(old, 4, 0)} {shown(old, 4, 1)}")


def raw_records():
    records = sheet_records(f"{folder}/fixture.xls", 2)
    bodies = {}
    for rtype, body in records:
        bodies.setdefault(rtype, body)

    check(record_text(bodies[0x0014]) == '&L&"宋体,加粗"&12左边&C&"Arial,倾斜"&10中间&R&"宋体,常规"&9右边',
          f"header {record_text(bodies[0x0014])!r}")
    check(record_text(bodies[0x0015]) == "&C第 &P 页 共 &N 页", f"footer {record_text(bodies[0x0015])!r}")
    margins = [struct.unpack("<d", bodies[t])[0] for t in (0x26, 0x27, 0x28, 0x29)]
    check(margins == [0.5, 0.6, 1.1, 1.2], f"margins {margins}")
    check(struct.unpack("<H", bodies[0x0083])[0] == 1, "HCENTER")
    paper, scale, start, fitw, fith, flags = struct.unpack_from("<6H", bodies[0x00A1])
    header_margin, footer_margin = struct.unpack_from("<dd", bodies[0x00A1], 16)
    check(paper == 9 and flags & 0x02 == 0 and flags & 0x04 == 0, f"SETUP paper {paper} flags {flags:#x}")
    check((header_margin, footer_margin) == (0.3, 0.4), f"header and footer margins {header_margin} {footer_margin}")
    portrait = dict(sheet_records(f"{folder}/fixture.xls", 0))[0x00A1]
    check(struct.unpack_from("<6H", portrait)[5] & 0x02, "the other sheets stay portrait")


for step in (values_and_names, formats, sheet_layout, shared_strings, palette, appended, raw_records):
    failures.run(step)
failures.finish()
