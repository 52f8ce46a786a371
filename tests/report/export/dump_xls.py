"""dump_xls.py BOOK: prints what xlrd reads of a workbook as JSON: per sheet its
name, cells, merges, sizes, page breaks and page set-up records."""
import json
import os
import struct
import sys

import xlrd

# Run as a file, or as "python3 -c" with tests/support on PYTHONPATH (converter::runXlrd sets it).
if "__file__" in globals():
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from spreadsheets import record_text, sheet_records  # noqa: E402

path = sys.argv[1]
book = xlrd.open_workbook(path, formatting_info=True)


def font_of(sheet, r, c):
    xf = book.xf_list[sheet.cell_xf_index(r, c)]
    f = book.font_list[xf.font_index]
    return {"name": f.name, "points": f.height / 20, "bold": bool(f.bold), "italic": bool(f.italic),
            "colour": book.colour_map.get(f.colour_index), "underline": f.underline_type,
            "fill": book.colour_map.get(xf.background.pattern_colour_index) if xf.background.fill_pattern else None,
            "halign": xf.alignment.hor_align, "valign": xf.alignment.vert_align, "wrap": xf.alignment.text_wrapped,
            "shrink": bool(xf.alignment.shrink_to_fit),
            "borders": [xf.border.left_line_style, xf.border.top_line_style, xf.border.right_line_style,
                        xf.border.bottom_line_style], "diagonal": [xf.border.diag_down, xf.border.diag_up],
            "xf": sheet.cell_xf_index(r, c), "numfmt": book.format_map[xf.format_key].format_str}


out = []
for i, s in enumerate(book.sheets()):
    bodies = {}
    for rtype, body in sheet_records(path, i):
        bodies.setdefault(rtype, body)
    margins = [struct.unpack("<d", bodies[t])[0] if t in bodies else None for t in (0x26, 0x27, 0x28, 0x29)]
    setup = bodies.get(0x00A1)
    paper = flags = None
    header_margin = footer_margin = None
    if setup:
        paper, _, _, _, _, flags = struct.unpack_from("<6H", setup)
        header_margin, footer_margin = struct.unpack_from("<dd", setup, 16)
    cells = []
    fonts = {}
    for r in range(s.nrows):
        for c in range(s.ncols):
            cell = s.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_TEXT, xlrd.XL_CELL_NUMBER):
                cells.append([r, c, "text" if cell.ctype == xlrd.XL_CELL_TEXT else "number", cell.value])
            if r < 40 and c < 12:
                fonts[f"{r},{c}"] = font_of(s, r, c)
    out.append({
        "name": s.name,
        "rows": s.nrows,
        "cells": cells,
        "fonts": fonts,
        "merged": [list(m) for m in s.merged_cells],
        "colwidths": {str(c): [info.width / 256, bool(info.hidden)] for c, info in s.colinfo_map.items()},
        "rowheights": {str(r): info.height / 20 for r, info in s.rowinfo_map.items() if r < 200},
        "breaks": [b[0] for b in s.horizontal_page_breaks],
        "header": record_text(bodies.get(0x0014)),
        "footer": record_text(bodies.get(0x0015)),
        "margins": margins,
        "hcenter": struct.unpack("<H", bodies[0x0083])[0] if 0x0083 in bodies else None,
        "paper": paper,
        "portrait": bool(flags & 0x02) if flags is not None else None,
        "headerMargin": header_margin,
        "footerMargin": footer_margin,
        "drawing": 0x00EC in bodies,
    })
print(json.dumps(out, ensure_ascii=False))
