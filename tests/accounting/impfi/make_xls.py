#!/usr/bin/python3
# Writes the small .xls workbooks of the import tests (run once; the files are
# committed beside this script). Needs Debian's python3-xlwt.
import datetime
import struct
import xlwt

def book(path, rows, date_cells=()):
    wb = xlwt.Workbook()
    ws = wb.add_sheet("Foglio1")
    dstyle = xlwt.easyxf(num_format_str="dd/mm/yyyy")
    ws.write(0, 0, "intestazione")
    for r, cells in enumerate(rows, start=1):
        for c, v in cells.items():
            if isinstance(v, datetime.date):
                ws.write(r, c - 1, v, dstyle)
            else:
                ws.write(r, c - 1, v)
    # a second sheet that must never be read
    other = wb.add_sheet("Altro")
    other.write(1, 1, "non letto")
    wb.save(path)

ledger = [
    {2: "G", 3: "75.01.001", 4: "Acquisti merci", 12: "A-17", 14: "FT 1 15/01/2010", 15: 100.0, 19: "ALFA SRL"},
    {2: "G", 3: "75.01.001", 4: "Acquisti merci", 12: "A-17", 14: "FT 1 15/01/2010", 15: "1.234,56", 19: "ALFA SRL"},
    {2: "G", 3: "76.02", 4: "Servizi", 12: "B9", 14: "FT 2 20/02/2010", 15: 0.0, 16: 50.5, 19: "Beta Spa"},
    {2: "G", 3: "10.01", 4: "Banca", 12: "", 14: "PAG 3 01/03/2010", 15: 10.0, 19: "ALFA SRL"},
]
vat = [
    {1: "V", 2: "x", 11: "FT 1 15/01/2010", 16: 22.0},
    {1: "V", 2: "x", 11: "FT 2 20/02/2010", 16: "11,11"},
]
partners = [
    {6: "F001", 7: "ALFA SRL", 9: "01234567890", 10: "RSSMRA80A01H501U"},
    {6: "F002", 7: "Beta Spa", 9: "", 10: ""},
]
book("ledger.xls", ledger)
book("vat.xls", vat)
book("partners.xls", partners)

# The ledger again, marked as protected: the record after the first BOF of
# the workbook stream (xlwt writes InterfaceHdr, 2 bytes) becomes a FILEPASS
# record of the same length.
data = bytearray(open("ledger.xls", "rb").read())
at = data.find(struct.pack("<HH", 0x00E1, 2))
assert at > 0
data[at:at + 2] = struct.pack("<H", 0x002F)
open("protected.xls", "wb").write(bytes(data))
