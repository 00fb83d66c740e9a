#!/usr/bin/env python3
"""Reads a workbook with openpyxl and prints what the tests check, as JSON.

xlsx_dump.py FILE [SHEET ...]   workbook (its sheets, the active one, the selected ones),
                                and the cells of the named sheets
xlsx_dump.py --parts FILE       sha256 of every part of the package
xlsx_dump.py --part FILE NAME   the text of one part

Any warning or error of the reader is a failure (exit status 1).
"""
import hashlib
import json
import sys
import warnings
import zipfile


def parts(path):
    out = {}
    with zipfile.ZipFile(path) as z:
        if z.testzip() is not None:
            raise SystemExit("damaged zip member")
        for info in z.infolist():
            out[info.filename] = hashlib.sha256(z.read(info)).hexdigest()
    return out


def border_style(side):
    return side.style if side is not None and side.style else None


def cell_info(c):
    v = c.value
    if hasattr(v, "isoformat"):
        v = v.isoformat()
    f = c.font
    a = c.alignment
    b = c.border
    return {
        "v": v,
        "t": c.data_type,
        "fmt": c.number_format,
        "font": [f.name, f.sz, bool(f.b)],
        "h": a.horizontal,
        "va": a.vertical,
        "border": [border_style(b.left), border_style(b.right),
                   border_style(b.top), border_style(b.bottom)],
    }


def sheet_info(ws):
    from openpyxl.utils import get_column_letter
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.__class__.__name__ == "MergedCell":
                continue
            if c.value is None and not c.has_style:
                continue
            cells[c.coordinate] = cell_info(c)
    widths = {}
    hidden = []
    for dim in ws.column_dimensions.values():
        if dim.min is None:
            continue
        for i in range(dim.min, (dim.max or dim.min) + 1):
            letter = get_column_letter(i)
            if dim.customWidth or dim.width:
                widths[letter] = dim.width
            if dim.hidden:
                hidden.append(letter)
    rows = {}
    for r, dim in ws.row_dimensions.items():
        info = {"ht": dim.ht}
        if dim.customFormat:
            info["font"] = [dim.font.name, dim.font.sz, bool(dim.font.b)]
            info["h"] = dim.alignment.horizontal
            info["va"] = dim.alignment.vertical
        rows[str(r)] = info
    return {
        "cells": cells,
        "merged": sorted(str(m) for m in ws.merged_cells.ranges),
        "widths": widths,
        "hidden_cols": hidden,
        "rows": rows,
        "max_row": ws.max_row,
        "max_column": ws.max_column,
        "state": ws.sheet_state,
    }


def selected(sheet):
    """Whether the sheet's tab is selected in the workbook's first window."""
    views = getattr(sheet, "views", None) or getattr(sheet, "sheetViews", None)
    return any(v.tabSelected and (v.workbookViewId or 0) == 0 for v in views.sheetView)


def main(argv):
    warnings.simplefilter("error")
    if len(argv) >= 3 and argv[0] == "--part":
        with zipfile.ZipFile(argv[1]) as z:
            sys.stdout.write(z.read(argv[2]).decode("utf-8"))
        return 0
    if len(argv) >= 2 and argv[0] == "--parts":
        print(json.dumps(parts(argv[1])))
        return 0
    import openpyxl
    path = argv[0]
    parts(path)
    wb = openpyxl.load_workbook(path)
    out = {
        "sheets": wb.sheetnames,
        "active": wb.sheetnames.index(wb.active.title) if wb.active is not None else None,
        "selected": [s.title for s in wb._sheets if selected(s)],
        "sheet": {},
    }
    for name in argv[1:]:
        out["sheet"][name] = sheet_info(wb[name])
    print(json.dumps(out, ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
