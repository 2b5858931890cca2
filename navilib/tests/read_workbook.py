#!/usr/bin/python3
"""Reads a workbook back with xlrd and prints what a test compares: the records of the
"Workbook" stream, then the sheet and its text cells (tab, line feed and backslash escaped)."""
import struct
import sys

import xlrd
from xlrd import compdoc


def escape(text):
    return text.replace('\\', '\\\\').replace('\t', '\\t').replace('\n', '\\n')


def main(path):
    out = sys.stdout
    data = open(path, 'rb').read()
    stream = compdoc.CompDoc(data, logfile=sys.stderr).get_named_stream('Workbook')
    pos = 0
    while pos + 4 <= len(stream):
        kind, length = struct.unpack_from('<HH', stream, pos)
        body = stream[pos + 4:pos + 4 + length]
        shown = body.hex().upper() if kind != 0x00FC and kind != 0x003C else ''
        out.write('REC %04X %d %d %s\n' % (kind, length, pos, shown))
        pos += 4 + length
    book = xlrd.open_workbook(path, logfile=sys.stderr)
    for sheet in book.sheets():
        out.write('SHEET %s %d %d\n' % (sheet.name, sheet.nrows, sheet.ncols))
        for row in range(sheet.nrows):
            for col in range(sheet.row_len(row)):
                cell = sheet.cell(row, col)
                if cell.ctype != xlrd.XL_CELL_EMPTY:
                    out.write('CELL %d %d %s\n' % (row, col, escape(cell.value)))


if __name__ == '__main__':
    sys.stdout.reconfigure(encoding='utf-8')
    main(sys.argv[1])
