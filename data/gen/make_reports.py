#!/usr/bin/env python3
"""Writes the report templates (data/report/*.lvt) from data/report/reports.json.

Each template is one list-style report over one table of the report database:
a page header with the title and the print date, the page number in the footer,
and in the detail grid one table region with its captions, group levels, body
row and totals. The files are written in the template model's own form (what
the model's writer gives back, checked by reportcheck at build time).

Usage: make_reports.py [output folder, default: data/]
"""
import json
import os

from tbljson import DATA_DIR, output_folder, write_text

PORTRAIT_WIDTH, LANDSCAPE_WIDTH = 680, 1008  # printable A4 width at 96 dpi, margins 15 mm
TITLE_HEIGHT, DATE_HEIGHT, CAPTION_HEIGHT, ROW_HEIGHT = 40, 20, 24, 20
# A cell format left empty draws 宋体 9 pt with thin lines: the body and the captions.
CAPTION_FILL = -1644826  # opaque light grey, 0xFFE6E6E6
ALIGN = {"left": 1, "right": 2, "centre": 3}

# The 28 expression properties of a cell format, in the order the model writes them.
FORMAT_PROPERTIES = [
    "AllowRePrint", "AllowSplitValue", "AntiDiagonalWidth", "BackColor", "BackImageOpacity", "BackImageStyle",
    "BottomLineWidth", "BottomMargin", "CellStyle", "DiagonalWidth", "FontColor", "FontIsBold", "FontIsItalic",
    "FontIsStrikeOut", "FontIsUnderLine", "FontName", "FontSize", "FormatString", "HandleSymbol", "HorzAlignment",
    "ImageStyle", "LeftLineWidth", "LeftMargin", "RightLineWidth", "RightMargin", "TopLineWidth", "TopMargin",
    "VertAlignment",
]
NO_LINES = {"LeftLineWidth": "0", "RightLineWidth": "0", "TopLineWidth": "0", "BottomLineWidth": "0"}

OPTIONS = [
    ("FullPaper", "False"), ("CellAutoFit", "False"), ("MultiColumns", "False"), ("VertDivide", "True"),
    ("HorzDivide", "True"), ("NumericAutoWrap", "False"), ("EnableNullCellData", "False"),
    ("ZeroAsEmptyText", "False"), ("AllowRePrint", "False"), ("ColumnSpace", "0"), ("BodyLeftLineWidth", "2"),
    ("BodyTopLineWidth", "2"), ("BodyRightLineWidth", "2"), ("BodyBottomLineWidth", "2"),
    ("RemainSpaceType", "0"), ("BodyLineColor", "-16777216"), ("FullPaperWithOutFormat", "False"),
    ("AllowNullFormat", "False"), ("AutoFitToPage", "0"), ("PrintBlack", "False"),
    ("AutoCalcMasterRecord", "False"), ("PrintTree", "True"), ("AutoFitLastPage", "False"),
    ("CanTreeCollapse", "False"), ("CanColRowSizing", "False"), ("ChangeMetaData", "True"),
    ("DrawTextOptimize", "True"),
]


def quoted(text):
    """A text constant of the expression language."""
    return "'" + text.replace("'", "''") + "'"


def attr_text(value):
    """An attribute value escaped as the DOM writer escapes it."""
    out = value.replace("&", "&amp;").replace("<", "&lt;").replace('"', "&quot;")
    return out.replace("\n", "&#xa;").replace("\r", "&#xd;").replace("\t", "&#x9;")


class Element:
    def __init__(self, tag, attrs=(), children=()):
        self.tag, self.attrs, self.children = tag, list(attrs), list(children)

    def add(self, tag, attrs=()):
        child = Element(tag, attrs)
        self.children.append(child)
        return child

    def lines(self, depth):
        pad = " " * (4 * depth)
        head = pad + "<" + self.tag + "".join(' %s="%s"' % (k, attr_text(v)) for k, v in self.attrs)
        if not self.children:
            return [head + "/>"]
        out = [head + ">"]
        for c in self.children:
            out.extend(c.lines(depth + 1))
        return out + [pad + "</" + self.tag + ">"]


# Declared data types of design cells: a format string applies to numbers and dates only.
DEFAULT, FLOAT, DATETIME = 1, 3, 6


class Cell:
    def __init__(self, value="", fmt=None, colspan=1, options=(), dtype=DEFAULT, rowspan=1):
        self.value, self.fmt, self.colspan, self.options = value, dict(fmt or {}), colspan, list(options)
        self.dtype, self.rowspan = dtype, rowspan


class Grid:
    """A design grid: row 0 and column 0 are the root lines, column 1 drives a list."""

    def __init__(self, item_type, rows, cols, blank_format=None):
        self.item_type, self.rows, self.cols = item_type, rows, cols
        self.cells = {(r, c): Cell(fmt=blank_format) for r in range(rows) for c in range(cols)}
        self.heights, self.widths, self.regions = {}, {}, []

    def put(self, row, col, cell):
        self.cells[(row, col)] = cell

    def element(self, pool):
        e = Element("Grid", [("RowCount", str(self.rows)), ("ColCount", str(self.cols))])
        lines = e.add("Rows")
        for r in sorted(r for r in self.heights if self.heights[r] != 18):
            lines.add("Row", ([("ID", str(r))] if r else []) + [("Height", str(self.heights[r]))])
        if not lines.children:
            e.children.remove(lines)
        lines = e.add("Cols")
        for c in sorted(c for c in self.widths if self.widths[c] != 100):
            lines.add("Col", ([("ID", str(c))] if c else []) + [("Width", str(self.widths[c]))])
        if not lines.children:
            e.children.remove(lines)
        cells = e.add("Cells")
        for r in range(self.rows):
            for c in range(self.cols):
                cell = self.cells[(r, c)]
                attrs = [(k, str(v)) for k, v in (("Row", r), ("Col", c)) if v]
                if cell.rowspan != 1:
                    attrs.append(("RowSpan", str(cell.rowspan)))
                if cell.colspan != 1:
                    attrs.append(("ColSpan", str(cell.colspan)))
                if cell.fmt:
                    attrs.append(("CellFormat", str(pool.index(cell.fmt) + 1)))
                attrs += cell.options
                attrs += [("DataType", str(cell.dtype)), ("Value", cell.value), ("DisplayValue", ""), ("LeftMaster", ""),
                          ("TopMaster", "")]
                cells.add("Cell", attrs).add("ExtProps")
        if self.regions:
            regions = e.add("Regions")
            for region in self.regions:
                regions.children.append(region)
        e.attrs.append(("ReportItemType", self.item_type))
        return e

    def formats(self):
        return [self.cells[(r, c)].fmt for r in range(self.rows) for c in range(self.cols)]


def column_letter(col):
    """Name of a design column: column 1 is A."""
    name = ""
    col -= 1
    while col >= 0:
        name = chr(ord("A") + col % 26) + name
        col = col // 26 - 1
    return name


def value_cell(value, column, bold=False, fmt_text=None):
    """A cell of a column: numbers right-aligned in their format, texts as they are."""
    fmt = {}
    if column.get("align"):
        fmt["HorzAlignment"] = str(ALIGN[column["align"]])
    fmt_text = fmt_text or column.get("format")
    if fmt_text:
        fmt["FormatString"] = quoted(fmt_text)
    if bold:
        fmt["FontIsBold"] = "True"
    return Cell(value, fmt, dtype=FLOAT if fmt_text else DEFAULT)


def label_cell(text, colspan=1):
    return Cell(quoted(text), {"FontIsBold": "True"}, colspan)


def caption_cell(text):
    return Cell(quoted(text), {"BackColor": str(CAPTION_FILL), "FontIsBold": "True", "HorzAlignment": "3"})


def field_of(source, column):
    return column.get("expr") or "%s.%s" % (source, column["field"])


def sum_of(col, row):
    return "Sum(%s%d[])" % (column_letter(col), row)


def band_grid(rows, width):
    """A page band over the printable width: three columns beside the root column."""
    grid = Grid("Grid", rows, 4, NO_LINES)
    grid.widths = {1: width // 3, 2: width - 2 * (width // 3), 3: width // 3}
    return grid


def page_header(title, width):
    """The title, and the print date at the right of the line below."""
    grid = band_grid(3, width)
    grid.heights = {1: TITLE_HEIGHT, 2: DATE_HEIGHT}
    grid.put(1, 1, Cell(quoted(title), dict(NO_LINES, FontIsBold="True", FontSize="16", HorzAlignment="3"), 3))
    grid.put(2, 1, Cell(fmt=NO_LINES, colspan=2))
    grid.put(2, 3, Cell("Now()", dict(NO_LINES, FormatString=quoted("yyyy-MM-dd"), HorzAlignment="2"),
                        dtype=DATETIME))
    return grid


def page_footer(width):
    grid = band_grid(2, width)
    grid.put(1, 1, Cell("'第 ' + @PageIndex + ' 页 共 ' + @PageCount + ' 页'", dict(NO_LINES, HorzAlignment="3"), 3))
    return grid


def region(name, source, cols, sort="", groups=(), header_rows=1, group_footer_rows=1, footer_rows=1,
           repeat=True):
    """A table region element. Every group level has a footer: the translation links
    the footer's first row also when the footer is hidden."""
    attrs = [("RowCount", "1"), ("ColCount", str(cols)), ("Name", name), ("DataSourceName", source)]
    if sort:
        attrs.append(("DataSourceSort", sort))
    if not repeat:
        attrs.append(("TitleRepeatOnEachPage", "False"))
    e = Element("TableRegion", attrs)
    e.add("TableHeader", [("RowCount", str(header_rows)), ("Name", "标题")])
    for i, by in enumerate(groups):
        e.add("TableGroupHeader", [("RowCount", "1"), ("Name", "分组%d" % (i + 1)), ("GroupExpr", by)])
    for i, _ in enumerate(groups):
        e.add("TableGroupFooter", [("RowCount", str(group_footer_rows)), ("Name", "分组尾%d" % (i + 1))])
    if footer_rows:
        e.add("TableFooter", [("RowCount", str(footer_rows)), ("Name", "表统计")])
    return e


class Body:
    """The detail grid's rows, appended from the top; column 2 is the first data column."""

    def __init__(self, cols):
        self.rows = [{}]  # row 0: the root row
        self.heights = {}
        self.cols = cols

    def add(self, cells, height=ROW_HEIGHT):
        self.rows.append(dict(cells))
        self.heights[len(self.rows) - 1] = height
        return len(self.rows) - 1

    def grid(self, widths, regions):
        grid = Grid("Table", len(self.rows), self.cols + 2)
        grid.widths = {c + 2: w for c, w in enumerate(widths)}
        grid.heights = self.heights
        for r, cells in enumerate(self.rows):
            for c, cell in cells.items():
                grid.put(r, c, cell)
        grid.regions = regions
        return grid


def total_rows(body, source, cols, label, detail_row, tons):
    """The sums of the total columns under a label; with tons a second row in t."""
    cells = {2: label_cell(label)}
    for i, column in enumerate(cols):
        if column.get("total") and i > 0:
            cells[i + 2] = value_cell(sum_of(i + 2, detail_row), column, True)
    body.add(cells)
    if tons:
        # One driver cell over both rows, so that they repeat together.
        body.rows[-1][1] = Cell(rowspan=2)
        i = [c.get("field") for c in cols].index(tons)
        body.add({2: label_cell(label + "(t)"),
                  i + 2: value_cell(sum_of(i + 2, detail_row) + " / 1000", cols[i], True, "0.000")})
    return 2 if tons else 1


def sets_region(body, report, lead_rows):
    """A second table below the first: one row per distinct key with its summed count.
    The innermost key level shows the set; the outer levels, the body and the level
    footers are there for the grouping only and hide their rows. Table footers go to
    the bottom of the last page, so the first table's total (lead_rows) opens this
    table's header instead."""
    sets, source = report["sets"], report["source"]
    cols, keys = sets["columns"], sets["by"]
    hidden = {2: Cell(options=[("RowVisible", "False")])}
    title = Cell(quoted(sets["title"]), dict(NO_LINES, FontIsBold="True", HorzAlignment="1"), body.cols)
    body.add({2: title}, CAPTION_HEIGHT)
    body.add({i + 2: caption_cell(c["caption"]) for i, c in enumerate(cols)}, CAPTION_HEIGHT)
    for _ in keys[:-1]:
        body.add(hidden)
    set_row = len(body.rows)
    body.add({i + 2: value_cell(sum_of(i + 2, set_row + 1) if c.get("total") else field_of(source, c), c)
              for i, c in enumerate(cols)})
    body.add({i + 2: Cell(field_of(source, c) if c.get("total") else "", options=hidden[2].options if i == 0 else ())
              for i, c in enumerate(cols)})
    for _ in keys:
        body.add(hidden)
    total = {2: label_cell("合计")}
    total.update({i + 2: value_cell(sum_of(i + 2, set_row + 1), c, True) for i, c in enumerate(cols) if c.get("total")})
    body.add(total)
    return region("套数", source, body.cols + 2, groups=keys, header_rows=lead_rows + 2, repeat=False)


def detail_grid(report):
    source, cols = report["source"], report["columns"]
    groups, tons = report.get("groups", []), report.get("tons")
    body = Body(len(cols))
    body.add({i + 2: caption_cell(c["caption"]) for i, c in enumerate(cols)}, CAPTION_HEIGHT)
    for group in groups:
        body.add({2: Cell(group["header"], {"FontIsBold": "True"}, len(cols))})
    detail_row = body.add({i + 2: value_cell(field_of(source, c), c) for i, c in enumerate(cols)})
    foot = 0
    for _ in groups:
        foot = total_rows(body, source, cols, "小计", detail_row, tons)
    total = total_rows(body, source, cols, "合计", detail_row, tons)
    sets = "sets" in report
    regions = [region(source, source, len(cols) + 2, report.get("sort", ""), [g["by"] for g in groups],
                      group_footer_rows=foot, footer_rows=0 if sets else total)]
    if sets:
        regions.append(sets_region(body, report, total))
    return body.grid([c["width"] for c in cols], regions)


def template(report):
    landscape = report["orientation"] == 1
    width = LANDSCAPE_WIDTH if landscape else PORTRAIT_WIDTH
    used = sum(c["width"] + 1 for c in report["columns"])  # each column draws its line
    if used > width:
        raise ValueError("%s: columns %d wide, the page holds %d" % (report["file"], used, width))
    header, footer, detail = page_header(report["title"], width), page_footer(width), detail_grid(report)
    # The pool in the order the model rebuilds it: detail cells, then header, then footer.
    pool = []
    for fmt in detail.formats() + header.formats() + footer.formats():
        if fmt and fmt not in pool:
            pool.append(fmt)
    root = Element("Report", [("Version", "1.0.0"), ("EngineVersion", "4.1.0"), ("Name", report["title"]),
                              ("Description", "")])
    formats = root.add("CellFormats")
    for fmt in pool:
        formats.add("CellFormat", [(p, fmt.get(p, "")) for p in FORMAT_PROPERTIES])
    pages = root.add("Pages")
    pages.add("PageHeader", [("DisplayType", "1")]).add("SamePage").children.append(header.element(pool))
    pages.add("PageFooter", [("DisplayType", "1")]).add("SamePage").children.append(footer.element(pool))
    root.add("Detail").children.append(detail.element(pool))
    root.add("Option", OPTIONS)
    root.add("PageSetting", [("Orientation", str(report["orientation"])), ("PageMarginLeft", "150"),
                             ("PageMarginTop", "150"), ("PageMarginRight", "150"), ("PageMarginBottom", "150"),
                             ("PaperNum", "9"), ("PaperWidth", "2100"), ("PaperHeight", "2968"),
                             ("BindLineSpace", "0"), ("BindSide", "1"), ("SymPageMargin", "False")])
    root.add("RimSetting").add("TLVTRimOption", [
        ("Caption", "OuterRim"), ("Left", "2"), ("Top", "2"), ("Right", "2"), ("Bottom", "2"),
        ("RangeLeft", "1"), ("RangeTop", "1"), ("RangeRight", "2147483647"), ("RangeBottom", "2147483647")])
    return '<?xml version="1.0" encoding="UTF-8"?>\n' + "\n".join(root.lines(0)) + "\n"


def main():
    out_dir = output_folder()
    with open(os.path.join(DATA_DIR, "report", "reports.json"), encoding="utf-8") as f:
        reports = json.load(f)["reports"]
    for report in reports:
        write_text(os.path.join(out_dir, "report", report["file"]), template(report))


if __name__ == "__main__":
    main()
