#!/usr/bin/env python3
"""check_libreoffice.py csv|fods|pdf FOLDER: converts the fixture book with the
spreadsheet program (headless, its own user profile) and checks what it read."""
import csv
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from spreadsheets import (CSV_EVERY_SHEET, Failures, footer_counts_pages, grid, master_of, q,  # noqa: E402
                          require_soffice, spans)
import spreadsheets  # noqa: E402

mode, folder = sys.argv[1], sys.argv[2]
book = os.path.join(folder, "fixture.xls")
require_soffice()
failures = Failures()
check = failures.check


def convert(filter_name, out):
    spreadsheets.convert(filter_name, [book], out)


def check_csv(out):
    convert(CSV_EVERY_SHEET, out)
    names = sorted(os.path.basename(p) for p in glob.glob(f"{out}/fixture-*.csv"))
    check(names == sorted(f"fixture-{n}.csv" for n in ["数据", "Formats", "打印设置", "Sheet4"]), f"csv files {names}")
    rows = list(csv.reader(open(f"{out}/fixture-数据.csv", encoding="utf-8")))
    check(rows[0][:2] == ["ASCII text", "中文文本"] and rows[0][8] == "0123", f"texts {rows[0]}")
    check([float(v) for v in rows[0][2:6]] == [42, 3.25, -17.5, 1234567890123], f"numbers {rows[0][2:6]}")
    check([v.upper() for v in rows[0][6:8]] in (["TRUE", "FALSE"], ["1", "0"]), f"booleans {rows[0][6:8]}")
    check([float(v) for v in rows[1][:3]] == [-5, 0.1, 536870912], f"second row {rows[1][:3]}")
    printed = list(csv.reader(open(f"{out}/fixture-打印设置.csv", encoding="utf-8")))
    check(printed[0][0] == "合并标题" and printed[29][0] == "第29行", "the print sheet's values")


def length_in(value):
    for unit, factor in (("in", 1.0), ("cm", 1 / 2.54), ("mm", 1 / 25.4), ("pt", 1 / 72)):
        if value.endswith(unit):
            return float(value[:-len(unit)]) * factor
    raise ValueError(value)


def check_fods(out):
    convert("fods", out)
    root = ET.parse(f"{out}/fixture.fods").getroot()
    styles = {s.get(q("style:name")): s for s in root.iter(q("style:style"))}
    table = next(t for t in root.iter(q("table:table")) if t.get(q("table:name")) == "打印设置")

    # Page style: landscape, with the header's three regions and the footer's fields.
    master, props = master_of(root, table)
    check(props.get(q("style:print-orientation")) == "landscape", "landscape page style")
    header = master.find(q("style:header"))
    regions = ["".join(header.find(q(f"style:region-{side}")).itertext()).strip() for side in ("left", "center", "right")]
    check(regions == ["左边", "中间", "右边"], f"header regions {regions}")
    check(footer_counts_pages(master), "footer page number and count")
    footer = master.find(q("style:footer"))
    check("第" in "".join(footer.itertext()) and "共" in "".join(footer.itertext()), "footer text")

    cells = grid(table)
    merged = spans(cells)
    check(merged == {(0, 0): ("2", "3"), (3, 1): ("3", "1")}, f"merged ranges {merged}")

    columns = []
    for col in table.iter(q("table:table-column")):
        props = styles[col.get(q("table:style-name"))].find(q("style:table-column-properties"))
        columns += [(length_in(props.get(q("style:column-width"))), col.get(q("table:visibility"), "visible"))] \
            * int(col.get(q("table:number-columns-repeated"), "1"))
    check(0.9 < columns[0][0] < 1.6 and abs(columns[1][0] / columns[0][0] - 20 / 13.71) < 0.05,
          f"column widths {columns[:3]}")
    check(columns[3][1] == "collapse", f"hidden column {columns[3]}")

    # The pictures hang in their anchor cells, as frames with an image of their size.
    for pos, kind, width in (((6, 2), "image/png", 120 / 96), ((12, 4), "image/jpeg", 1.5 * 80 / 96)):
        frame = cells[pos].find(f".//{q('draw:frame')}") if pos in cells else None
        image = frame.find(q("draw:image")) if frame is not None else None
        check(image is not None and image.get(q("draw:mime-type")) == kind, f"picture frame anchored at {pos}")
        if image is not None:
            got = length_in(frame.get("{urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0}width"))
            check(abs(got - width) < 0.15 * width, f"picture width at {pos}: {got:.3f} in, not {width:.3f}")
    frames = len(list(root.iter(q("draw:frame"))))
    check(frames == 2, f"{frames} frames")


def check_pdf(out):
    convert("pdf", out)
    pdf = f"{out}/fixture.pdf"
    png = os.path.join(folder, "fixture-page1")
    subprocess.run(["pdftoppm", "-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile", pdf, png], check=True)
    check(os.path.getsize(png + ".png") > 1000, "page 1 rendered")
    text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True).stdout
    check("ASCII text" in text and "中文文本" in text and "合并标题" in text, "texts in the PDF")
    shutil.copy(pdf, os.path.join(folder, "fixture.pdf"))


if mode == "pdf" and not shutil.which("pdftoppm"):
    print("SKIP: needs pdftoppm (Debian package poppler-utils)")
    sys.exit(77)
with tempfile.TemporaryDirectory() as out:
    failures.run({"csv": check_csv, "fods": check_fods, "pdf": check_pdf}[mode], out)
    if failures and mode == "fods" and os.path.exists(f"{out}/fixture.fods"):
        shutil.copy(f"{out}/fixture.fods", os.path.join(folder, "fixture-failed.fods"))
failures.finish()
