"""What the spreadsheet checks share: a book's raw records as xlrd's
compound-document reader gives them, and the spreadsheet program run headless
on books with the OpenDocument it writes back read as a grid.

A script imports it after putting this folder on its path:
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

# Every sheet to a file of its own (sheet option -1), values as stored.
CSV_EVERY_SHEET = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
}


class Failures(list):
    """The failed checks of one script; finish() prints them and exits."""

    def check(self, condition, what):
        if not condition:
            self.append(what)

    def run(self, step, *args):
        try:
            step(*args)
        except Exception as e:  # a missing record or cell is a failure of its own
            self.append(f"{step.__name__}: {type(e).__name__}: {e}")

    def finish(self):
        for f in self:
            print("FAIL:", f)
        sys.exit(1 if self else 0)


def sheet_records(path, index):
    """The records of a sheet's substream, as (type, body)."""
    import xlrd.compdoc
    data = open(path, "rb").read()
    stream = xlrd.compdoc.CompDoc(data).get_named_stream("Workbook")
    pos, starts = 0, []
    while pos + 4 <= len(stream):
        rtype, size = struct.unpack_from("<HH", stream, pos)
        if rtype == 0x0085:
            starts.append(struct.unpack_from("<I", stream, pos + 4)[0])
        if rtype == 0x000A:
            break
        pos += 4 + size
    pos, records = starts[index], []
    while True:
        rtype, size = struct.unpack_from("<HH", stream, pos)
        records.append((rtype, stream[pos + 4:pos + 4 + size]))
        pos += 4 + size
        if rtype == 0x000A:
            return records


def record_text(body):
    """A header or footer record's text; empty for an empty record."""
    if not body:
        return ""
    count, flags = struct.unpack_from("<HB", body)
    raw = body[3:]
    return raw[:2 * count].decode("utf-16-le") if flags & 1 else raw[:count].decode("latin-1")


def require_soffice():
    """Exits 77 (skipped) when the spreadsheet program is missing."""
    if not shutil.which("soffice"):
        print("SKIP: needs soffice (Debian package libreoffice-calc-nogui)")
        sys.exit(77)


def convert(filter_name, books, out):
    """Converts the books into out with the program, headless, on a user profile of its own."""
    with tempfile.TemporaryDirectory() as profile:
        subprocess.run(["soffice", "--headless", "--norestore", "--nologo",
                        f"-env:UserInstallation=file://{profile}", "--convert-to", filter_name,
                        "--outdir", out] + list(books), check=True, timeout=240,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def q(name):
    prefix, local = name.split(":")
    return f"{{{NS[prefix]}}}{local}"


def grid(table):
    """The table's cells by (row, column), repeats expanded."""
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


def spans(cells):
    """The merged ranges of a grid: (rows, columns) spanned by position."""
    return {pos: (c.get(q("table:number-rows-spanned")), c.get(q("table:number-columns-spanned")))
            for pos, c in cells.items() if c.get(q("table:number-rows-spanned"))}


def master_of(root, table):
    """The table's master page and its page layout's properties."""
    styles = {s.get(q("style:name")): s for s in root.iter(q("style:style"))}
    name = styles[table.get(q("table:style-name"))].get(q("style:master-page-name"))
    master = next(m for m in root.iter(q("style:master-page")) if m.get(q("style:name")) == name)
    layout = next(p for p in root.iter(q("style:page-layout"))
                  if p.get(q("style:name")) == master.get(q("style:page-layout-name")))
    return master, layout.find(q("style:page-layout-properties"))


def footer_counts_pages(master):
    """Whether the master page's footer holds the page number and the page count."""
    footer = master.find(q("style:footer"))
    return (footer is not None and footer.find(f".//{q('text:page-number')}") is not None
            and footer.find(f".//{q('text:page-count')}") is not None)
