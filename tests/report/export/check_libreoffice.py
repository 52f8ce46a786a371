#!/usr/bin/env python3
"""check_libreoffice.py FOLDER: converts the books the export tests wrote into
FOLDER with the spreadsheet program (headless, its own user profile) to csv and
fods, and checks what it read. Exit 77 when the program is missing."""
import csv
import glob
import os
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from spreadsheets import (CSV_EVERY_SHEET, Failures, convert, footer_counts_pages, grid, master_of, q,  # noqa: E402
                          require_soffice, spans)

folder = sys.argv[1]
require_soffice()
failures = Failures()
check = failures.check
def check_csv(out):
    convert(CSV_EVERY_SHEET, [f"{folder}/numbers.xls", f"{folder}/multi.xls"], out)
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
    check(footer_counts_pages(master), "footer page number and count")
    cells = grid(table)
    check((0, 0) in cells and "".join(cells[(0, 0)].itertext()).strip() == "0,0", "body value")

    if os.path.exists(f"{out}/pictures.fods"):
        root = ET.parse(f"{out}/pictures.fods").getroot()
        cells = grid(next(root.iter(q("table:table"))))
        for pos in ((0, 1), (1, 0)):
            frame = cells[pos].find(f".//{q('draw:frame')}") if pos in cells else None
            check(frame is not None and frame.find(q("draw:image")) is not None, f"picture anchored at {pos}")
        merged = spans(cells)
        check(merged == {(1, 0): ("2", "2")}, f"merged ranges {merged}")
        check(len(list(root.iter(q("draw:frame")))) == 2, "two pictures")


for step in (check_csv, check_fods):
    with tempfile.TemporaryDirectory() as out:
        failures.run(step, out)
failures.finish()
