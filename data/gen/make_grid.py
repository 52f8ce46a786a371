#!/usr/bin/env python3
"""Writes the detail input table's grid settings (data/grid/Detail.xml).

Usage: make_grid.py [output folder, default: data/]
"""
import os
from xml.sax.saxutils import quoteattr

from tbljson import output_folder, write_text

LEFT, RIGHT = 1, 2

# title, width, element field, detail field, right aligned, format, null is zero
COLUMNS = [
    ("", 36, "=@RowNo", "=@RowNo", False, "", False),
    ("序号", 84, "=@OrderNo", "=@OrderNo", False, "", False),
    ("构件名称", 110, "Name", None, False, "", False),
    ("零件类型", 90, None, "DetailTypeName", False, "", False),
    ("零件名称", 90, None, "Name", False, "", False),
    ("编号", 60, None, "Code", False, "", False),
    ("材质", 80, "Meterial", "Meterial", False, "", False),
    ("规格(mm)", 160, None, "Size", False, "", False),
    ("长度(mm)", 80, None, "Length", True, "0.###", False),
    ("数量", 60, "Count", "Count", True, "", True),
    ("单重(kg)", 80, None, "Weight", True, "0.###", False),
    ("总重(kg)", 90, "SumWeight", "SumWeight", True, "0.###", False),
    ("单面积(m2)", 80, None, "Area", True, "0.###", False),
    ("总面积(m2)", 90, "SumArea", "SumArea", True, "0.###", False),
    ("防火时限", 70, "FireproofTime", "FireproofTime", False, "", False),
    ("防火涂料", 70, "FireproofPaint", "FireproofPaint", False, "", False),
    ("备注", 120, "Remark", "Remark", False, "", False),
    ("清单类型", 110, "Bill", None, False, "", False),
    ("除锈等级", 70, "CleanRustLevel", "CleanRustLevel", False, "", False),
    ("底漆", 60, "BottomPaint", "BottomPaint", False, "", False),
    ("中间漆", 60, "MidPaint", "MidPaint", False, "", False),
    ("面漆", 60, "TopPaint", "TopPaint", False, "", False),
]


def color(r, g, b):
    """A colour as the grid-settings files store it: 0xAARRGGBB as a signed number."""
    v = 0xFF000000 | (r << 16) | (g << 8) | b
    return v - (1 << 32)


def field_settings(which, indent):
    out = []
    for i, col in enumerate(COLUMNS):
        name = col[2] if which == "Element" else col[3]
        if name is None:
            out.append('%s<o:FieldSetting Index="%d"/>' % (indent, i))
            continue
        attr = 'DisplayExpr=%s' % quoteattr(name) if name.startswith("=") else 'EditFieldName=%s' % quoteattr(name)
        fmt = ' HorzAlignment="%d"' % (RIGHT if col[4] else LEFT)
        if col[5]:
            fmt += ' FormatStr=%s' % quoteattr(col[5])
        if col[6]:
            fmt += ' NullIsZero="True"'
        out.append('%s<o:FieldSetting Index="%d" %s>' % (indent, i, attr))
        out.append('%s    <o:CellFormat%s/>' % (indent, fmt))
        out.append('%s</o:FieldSetting>' % indent)
    return out


def table_setting(name, extra, height, rules):
    s = "        "
    lines = [s + "<o:TableSetting>"]
    lines += [s + "    <a:%s>%s</a:%s>" % (k, v, k) for k, v in extra]
    lines += [s + "    <a:RefTableName>%s</a:RefTableName>" % name, s + "    <a:RefDatabaseName>DB</a:RefDatabaseName>",
              s + "    <a:DefRowHeight>%d</a:DefRowHeight>" % height, s + "    <c:FieldSettings>"]
    lines += field_settings(name, s + "        ")
    lines.append(s + "    </c:FieldSettings>")
    if rules:
        lines.append(s + "    <c:Rules>")
        lines += [s + "        " + r for r in rules]
        lines.append(s + "    </c:Rules>")
    lines.append(s + "</o:TableSetting>")
    return lines


def document():
    flags = [("FixedCols", 1), ("LeftMargin", 2), ("RightMargin", 2), ("TopMargin", 2), ("BottomMargin", 2),
             ("GridLineWidth", 1), ("GridLineColor", color(200, 200, 200)), ("AllowSort", "False"),
             ("AllowCopyPaste", "False"), ("ShowAsTree", "True"), ("Editing", "True"), ("VertLine", "True"),
             ("HorzLine", "True"), ("ColSizing", "True"), ("RowSizing", "False"), ("ColMoving", "False"),
             ("AllowSelectRow", "True"), ("MultiSelection", "True"), ("RangeSelect", "True"),
             ("CellFilling", "False"), ("ReturnKeyAsTab", "True"), ("TotalRowAtFooter", "True")]
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             '<o:GridSetting xmlns:a="attribute" xmlns:c="collection" xmlns:o="object" Version="2.2.5" '
             'Description="零件明细表" Identity="Detail">']
    lines += ["    <a:%s>%s</a:%s>" % (k, v, k) for k, v in flags]
    lines.append("    <c:ColSettings>")
    lines += ['        <o:ColSetting DisplayWidth="%d" Identity="%s"/>' % (c[1], "col%d" % (i - 1) if i else "fixed")
              for i, c in enumerate(COLUMNS)]
    lines += ["    </c:ColSettings>", "    <c:TitleRows>", "        <o:TitleRow>",
              "            <a:RowHeight>26</a:RowHeight>", "            <c:TitleCells>"]
    lines += ['                <o:TitleCell Index="%d" Caption=%s/>' % (i, quoteattr(c[0])) for i, c in enumerate(COLUMNS)]
    lines += ["            </c:TitleCells>", "        </o:TitleRow>", "    </c:TitleRows>", "    <c:TableSettings>"]
    element_rules = ['<o:GridRule RuleType="grtFont" Name="构件行" Enable="True">',
                     '    <a:FontStyles>1</a:FontStyles>', '</o:GridRule>',
                     '<o:GridRule RuleType="grtBackColor" Name="构件行底色" Enable="True">',
                     '    <a:BackColor>%d</a:BackColor>' % color(235, 241, 250), '</o:GridRule>']
    lines += table_setting("Element", [("PrimaryKeyFieldName", "ElementID"), ("IsTree", "False")], 24, element_rules)
    lines += table_setting("Detail", [("MasterViewName", "Element"), ("SelfFieldName", "ElementID"),
                                      ("MasterFieldName", "ElementID"), ("PrimaryKeyFieldName", "DetailID"),
                                      ("IsTree", "False"), ("IsTreeWithMasterView", "True")], 22, [])
    lines += ["    </c:TableSettings>", "</o:GridSetting>"]
    return "\n".join(lines) + "\n"


def main():
    write_text(os.path.join(output_folder(), "grid", "Detail.xml"), document())


if __name__ == "__main__":
    main()
