"""Writes model descriptions in the complete form that `tblbuild dump` gives back,
and the output helpers the generators share."""
import json
import os
import sys

DATA_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

TEXT, BOOL, INT, FLOAT, BYTES, VARIANT = 0, 1, 2, 7, 11, 12
KEY, REF, DATA, CALC = 0, 1, 2, 5

KINDS = {"key": KEY, "ref": REF, "data": DATA, "calc": CALC}
TYPES = {"text": TEXT, "bool": BOOL, "int": INT, "float": FLOAT, "bytes": BYTES, "variant": VARIANT}


def field(name, kind="data", dtype="text", caption="", derived=""):
    return {
        "dataType": TYPES[dtype], "defaultValueText": "", "derivedText": derived, "description": "",
        "displayFormat": "", "displayName": caption, "expressionKind": 0, "expressionTexts": [""] * 7,
        "extPropDefs": [], "fieldType": KINDS[kind], "flags": 0, "isHidden": False, "isReadOnly": False,
        "isRequired": False, "name": name, "reportFlag": False, "validationExpr": "", "validationMessage": "",
        "valueList": [],
    }


def parse_fields(spec):
    """'Name: kind/type' items ('ref/int>Table' names the target); a bare name is data/text;
    a (spec, caption) pair sets the caption."""
    out = []
    for item in spec:
        caption = ""
        if isinstance(item, tuple):
            item, caption = item
        name, _, rest = item.partition(":")
        kind, _, dtype = (rest.strip() or "data/text").partition("/")
        dtype, _, target = dtype.partition(">")
        out.append(field(name.strip(), kind, dtype or "text", caption, target))
    return out


def table(name, fields, records=(), caption="", relations=()):
    fs = parse_fields(fields) if fields and not isinstance(fields[0], dict) else list(fields)
    rows = [list(r) for r in records]
    for r in rows:
        if len(r) != len(fs):
            raise ValueError("record %r of %s has %d values for %d fields" % (r, name, len(r), len(fs)))
    next_id = max([r[0] for r in rows] + [0]) + 1
    return {
        "alias": "", "caption": caption, "kind": 0, "name": name, "nextId": next_id, "records": rows,
        "schema": {
            "checkDefs": [], "defaultDefs": [], "displayFieldDef": ["", ""], "extPropDefs": [],
            "fields": fs, "indexDefs": [], "isSystemTable": False, "lookupDefs": [],
            "relations": [list(r) for r in relations], "triggerDefs": [],
        },
    }


def model(kind, tables):
    return {"databases": [{"caption": "", "name": "DB", "tables": tables}], "modelKind": kind}


def write_json(path, obj):
    write_text(path, json.dumps(obj, ensure_ascii=False, indent=1, sort_keys=True) + "\n")


def num(x):
    """A number as the size texts write it: no trailing zeros."""
    s = ("%.6f" % float(x)).rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def output_folder():
    """The folder named on the command line, else data/ of the repository."""
    return os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else DATA_DIR


def write_text(path, text, encoding="utf-8"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding=encoding, newline="") as f:
        f.write(text)
