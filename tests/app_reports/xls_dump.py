#!/usr/bin/env python3
"""xls_dump.py FILE: the workbook as JSON, per sheet its name and per stored cell
[row, col, type, value, fill rgb, font rgb, left border, xf index, number format]."""
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
out = []
for sheet in book.sheets():
    cells = []
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.xf_index is None or (cell.ctype == xlrd.XL_CELL_EMPTY and cell.xf_index == 15):
                continue
            xf = book.xf_list[cell.xf_index]
            font = book.font_list[xf.font_index]
            cells.append([r, c, cell.ctype, cell.value, book.colour_map.get(xf.background.pattern_colour_index),
                          book.colour_map.get(font.colour_index), xf.border.left_line_style, cell.xf_index,
                          book.format_map[xf.format_key].format_str])
    out.append({"name": sheet.name, "cells": cells})
print(json.dumps(out, ensure_ascii=False))
