#!/usr/bin/env python3
"""Draws the program's icon (32 x 32, at most 16 colours) as an XPM, a PNG and an SVG.

Usage: scripts/make-icon.py src/windows   (writes mirvanta.xpm, .png and .svg there)
The picture echoes the main window: a green column (file 1) with red boxes (the
ranges of file 2), one of them moved over onto the column and marked by the dark
blue selection bar, on a white panel.
"""

import struct
import sys
import zlib

W = H = 32
PALETTE = {
    ' ': 'None',
    'k': '#000000',  # outlines
    'w': '#FFFFFF',  # panel
    'g': '#00FF00',  # the column, clLime
    'd': '#008000',  # the column's shade
    'r': '#FF0000',  # a range, clRed
    'm': '#800000',  # a range's shade, clMaroon
    'b': '#0000DF',  # the selection bar
    's': '#808080',  # panel shadow
}

px = [[' '] * W for _ in range(H)]
shapes = []  # the same rectangles for the SVG, in drawing order


def rect(x1, y1, x2, y2, fill, outline='k'):
    """Fills x1..x2, y1..y2 (inclusive) and outlines it."""
    for y in range(y1, y2 + 1):
        for x in range(x1, x2 + 1):
            edge = x in (x1, x2) or y in (y1, y2)
            px[y][x] = outline if (edge and outline) else fill
    shapes.append((x1, y1, x2, y2, fill, outline))


# The panel with a shadow at its right and bottom.
rect(3, 3, 30, 30, 's', None)
rect(1, 1, 28, 28, 'w')

# The column of file 1, with a shaded right edge.
rect(7, 4, 14, 25, 'g')
rect(13, 5, 13, 24, 'd', None)

# Ranges still on the right: red boxes beside the column.
for top in (6, 19):
    rect(17, top, 25, top + 3, 'r')
    rect(18, top + 2, 24, top + 2, 'm', None)

# The selected range, moved over onto the column, and its selection bar.
rect(7, 12, 14, 15, 'r')
rect(8, 14, 13, 14, 'm', None)
rect(3, 11, 4, 16, 'b', None)



def xpm():
    lines = ['/* XPM */', 'static const char* const mirvanta_xpm[] = {',
             f'"{W} {H} {len(PALETTE)} 1",']
    lines += [f'"{key} c {colour}",' for key, colour in PALETTE.items()]
    lines.append(',\n'.join('"' + ''.join(r) + '"' for r in px))
    lines.append('};')
    return '\n'.join(lines) + '\n'


def png():
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))

    raw = b''
    for r in px:
        raw += b'\0'
        for key in r:
            colour = PALETTE[key]
            raw += (bytes(4) if colour == 'None'
                    else bytes.fromhex(colour[1:]) + b'\xff')
    return (b'\x89PNG\r\n\x1a\n' +
            chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def svg():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             f'<svg xmlns="http://www.w3.org/2000/svg" width="{W * 4}" height="{H * 4}" '
             f'viewBox="0 0 {W} {H}" shape-rendering="crispEdges">']
    for x1, y1, x2, y2, fill, outline in shapes:
        if outline:  # a 1-unit stroke on the outermost cells
            lines.append(f'  <rect x="{x1 + 0.5}" y="{y1 + 0.5}" width="{x2 - x1}" '
                         f'height="{y2 - y1}" fill="{PALETTE[fill]}" '
                         f'stroke="{PALETTE[outline]}" stroke-width="1"/>')
        else:
            lines.append(f'  <rect x="{x1}" y="{y1}" width="{x2 - x1 + 1}" '
                         f'height="{y2 - y1 + 1}" fill="{PALETTE[fill]}"/>')
    lines.append('</svg>')
    return '\n'.join(lines) + '\n'


out = sys.argv[1] if len(sys.argv) > 1 else '.'
with open(f'{out}/mirvanta.xpm', 'w') as f:
    f.write(xpm())
with open(f'{out}/mirvanta.png', 'wb') as f:
    f.write(png())
with open(f'{out}/mirvanta.svg', 'w') as f:
    f.write(svg())
