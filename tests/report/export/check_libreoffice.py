#!/usr/bin/env python3
"""check_libreoffice.py FOLDER: converts the books the export tests wrote into
FOLDER with the spreadsheet program (headless, its own user profile) to csv and
fods, and checks what it read. Exit 77 when the program is missing."""
import csv
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

folder = sys.argv[1]
if not shutil.which("soffice"):
    print("SKIP: needs soffice")
    sys.exit(77)
failures = []
NS = {
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
}


def q(name):
    prefix, local = name.split(":")
    return f"{{{NS[prefix]}}}{local}"


def check(condition, what):
    if not condition:
        failures.append(what)


def convert(filter_name, books, out):
    with tempfile.TemporaryDirectory() as profile:
        subprocess.run(["soffice", "--headless", "--norestore", "--nologo",
                        f"-env:UserInstallation=file://{profile}", "--convert-to", filter_name,
                        "--outdir", out] + books, check=True, timeout=240,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def grid(table):
    cells, r = {}, 0
    for row in table.iter(q("table:table-row")):
        repeat = int(row.get(q("table:number-rows-repeated"), "1"))
        c = 0
        for cell in row:
            if cell.tag not in (q("table:table-cell"), q("table:covered-table-cell")):
                continue
            span = int(cell.get(q("table:number-columns-repeated"), "1"))
            if repeat == 1 and span == 1:
                cells[(r, c)] = cell
            c += span
        r += repeat
    return cells


def master_of(root, table):
    styles = {s.get(q("style:name")): s for s in root.iter(q("style:style"))}
    name = styles[table.get(q("table:style-name"))].get(q("style:master-page-name"))
    master = next(m for m in root.iter(q("style:master-page")) if m.get(q("style:name")) == name)
    layout = next(p for p in root.iter(q("style:page-layout"))
                  if p.get(q("style:name")) == master.get(q("style:page-layout-name")))
    return master, layout.find(q("style:page-layout-properties"))


def check_csv(out):
    # Every sheet to a file of its own (sheet option -1), values as stored.
    convert("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
            [f"{folder}/numbers.xls", f"{folder}/multi.xls"], out)
    rows = list(csv.reader(open(f"{out}/numbers-工作表.csv", encoding="utf-8")))
    check(rows[0][:5] == ["1234", "0123", "abc", "0", "-12"], f"integer cells {rows[0]}")
    check(rows[1][:4] == ["0.5", "1234.25", "0.5.1", "1000"], f"floating cells {rows[1]}")
    names = sorted(os.path.basename(p) for p in glob.glob(f"{out}/multi-*.csv"))
    check(names == ["multi-清单.csv", "multi-清单2.csv", "multi-清单3.csv"], f"sheets {names}")
    last = list(csv.reader(open(f"{out}/multi-清单3.csv", encoding="utf-8")))
    check(last[3] == ["p2:3,0", "p2:3,1", "p2:3,2"], f"third page {last[3] if len(last) > 3 else last}")


def check_fods(out):
    convert("fods", [f"{folder}/headed.xls"] + glob.glob(f"{folder}/pictures.xls"), out)
    root = ET.parse(f"{out}/headed.fods").getroot()
    table = next(root.iter(q("table:table")))
    master, props = master_of(root, table)
    check(props.get(q("style:print-orientation")) == "landscape", "landscape")
    check(props.get(q("style:table-centering")) in ("horizontal", "both"), "centred across")
    width = props.get(q("fo:page-width"))
    check(width in ("29.7cm", "11.6929in", "297mm") or width.startswith("11.69") or width.startswith("29.7"),
          f"A4 landscape width {width}")
    # With text in one section only, the program keeps the header as one plain region.
    header = master.find(q("style:header"))
    regions = [header.find(q(f"style:region-{s}")) for s in ("left", "center", "right")]
    texts = ["".join(r.itertext()).strip() if r is not None else "" for r in regions]
    whole = "".join(header.itertext()).strip()
    check(texts == ["", "工程量清单", ""] or (regions == [None] * 3 and whole == "工程量清单"),
          f"header regions {texts} {whole!r}")
    footer = master.find(q("style:footer"))
    check(footer is not None and footer.find(f".//{q('text:page-number')}") is not None
          and footer.find(f".//{q('text:page-count')}") is not None, "footer page number and count")
    cells = grid(table)
    check((0, 0) in cells and "".join(cells[(0, 0)].itertext()).strip() == "0,0", "body value")

    if os.path.exists(f"{out}/pictures.fods"):
        root = ET.parse(f"{out}/pictures.fods").getroot()
        cells = grid(next(root.iter(q("table:table"))))
        for pos in ((0, 1), (1, 0)):
            frame = cells[pos].find(f".//{q('draw:frame')}") if pos in cells else None
            check(frame is not None and frame.find(q("draw:image")) is not None, f"picture anchored at {pos}")
        spans = {pos: (c.get(q("table:number-rows-spanned")), c.get(q("table:number-columns-spanned")))
                 for pos, c in cells.items() if c.get(q("table:number-rows-spanned"))}
        check(spans == {(1, 0): ("2", "2")}, f"merged ranges {spans}")
        check(len(list(root.iter(q("draw:frame")))) == 2, "two pictures")


for step in (check_csv, check_fods):
    with tempfile.TemporaryDirectory() as out:
        try:
            step(out)
        except Exception as e:
            failures.append(f"{step.__name__}: {type(e).__name__}: {e}")
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
