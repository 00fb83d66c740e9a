#!/usr/bin/env python3
"""Writes workbooks for the tests with openpyxl, so they do not come from us.

make_workbook.py mixed OUT   sheets Keep, Target, Tail and the chart sheet Chart
                             (active), formulas, a calculation chain, merges
make_workbook.py garbage OUT like mixed, but the part of Keep is no XML at all
make_workbook.py grouped OUT like mixed, with 3000 more rows in Keep, and the tabs of Keep
                             and Chart selected together (Chart active)
"""
import io
import sys
import zipfile

import openpyxl
from openpyxl.chart import BarChart, Reference
from openpyxl.styles import Font


def mixed(path, grouped=False):
    wb = openpyxl.Workbook()
    keep = wb.active
    keep.title = "Keep"
    keep["A1"] = "保留"
    keep["B1"] = 3.5
    keep["C1"] = "=B1*2"
    keep["A1"].font = Font(bold=True)
    keep.merge_cells("A3:B3")
    keep["A3"] = "merged"
    keep.column_dimensions["A"].width = 20

    target = wb.create_sheet("Target")
    for r in range(2, 6):
        for c in range(2, 5):
            target.cell(row=r, column=c, value=f"old{r}{c}")
    target.merge_cells("B2:C2")
    target["D5"] = "=SUM(D3:D4)"
    target["F8"].font = Font(italic=True)
    cols = target.column_dimensions["B"]  # one entry for the columns B to D
    cols.width = 12
    cols.min, cols.max = 2, 4

    tail = wb.create_sheet("Tail")
    tail["A1"] = "tail"
    tail.print_area = "A1:B2"

    chart = wb.create_chartsheet("Chart")
    bar = BarChart()
    bar.add_data(Reference(keep, min_col=2, min_row=1, max_col=2, max_row=1))
    chart.add_chart(bar)
    wb.active = 3
    if grouped:
        for r in range(10, 3010):
            keep.cell(row=r, column=1, value=f"行{r}")
            keep.cell(row=r, column=2, value=r * 1.5)
        keep.sheet_view.tabSelected = True
        chart.sheetViews.sheetView[0].tabSelected = True
    wb.save(path)
    add_calc_chain(path)


def add_calc_chain(path):
    """openpyxl writes no calculation chain; add one naming the formula cells."""
    with zipfile.ZipFile(path) as z:
        items = [(i, z.read(i)) for i in z.infolist()]
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for info, data in items:
            if info.filename == "[Content_Types].xml":
                data = data.replace(
                    b"</Types>",
                    b'<Override PartName="/xl/calcChain.xml" ContentType="application/'
                    b'vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>')
            if info.filename == "xl/_rels/workbook.xml.rels":
                data = data.replace(
                    b"</Relationships>",
                    b'<Relationship Id="rIdCalc" Type="http://schemas.openxmlformats.org/'
                    b'officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/>'
                    b"</Relationships>")
            z.writestr(info, data)
        z.writestr("xl/calcChain.xml",
                   b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                   b'<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                   b'<c r="C1" i="1"/><c r="D5" i="2"/></calcChain>')
    with open(path, "wb") as f:
        f.write(out.getvalue())


def garbage(path):
    mixed(path)
    with zipfile.ZipFile(path) as z:
        items = [(i, z.read(i)) for i in z.infolist()]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for info, data in items:
            if info.filename == "xl/worksheets/sheet1.xml":
                data = b"\x00\x01 not a sheet <<<" * 1000
            z.writestr(info, data)


if __name__ == "__main__":
    {"mixed": mixed, "garbage": garbage,
     "grouped": lambda out: mixed(out, grouped=True)}[sys.argv[1]](sys.argv[2])
