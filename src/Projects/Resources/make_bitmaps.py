#!/usr/bin/env python3
"""Writes the menu pictures VXWIDE_MENUOPTION1.bmp and VXWIDE_MENUOPTION2.bmp:
16 x 16 pixels, 24 bits per pixel, on white (the transparent colour).

Run it here after changing the drawings below; the .bmp files are committed.
"""
import struct

PALETTE = {
    ".": (255, 255, 255),  # white: transparent in the menu
    "k": (32, 32, 48),
    "b": (40, 90, 200),
    "c": (120, 180, 250),
    "g": (30, 150, 60),
    "l": (140, 220, 140),
    "o": (240, 150, 30),
}

# First command: a blue page with a folded corner and text lines.
OPTION1 = """
................
...kkkkkkkk.....
...kcccccckk....
...kcccccckck...
...kcbbbbckkkk..
...kcccccccccck.
...kcbbbbbbbbck.
...kcccccccccck.
...kcbbbbbbbbck.
...kcccccccccck.
...kcbbbbbbccck.
...kcccccccccck.
...kcbbbbbbbbck.
...kcccccccccck.
...kkkkkkkkkkkk.
................
"""

# Second command: a green arrow pointing right onto an orange mark.
OPTION2 = """
................
................
.......gk.......
.......glk......
.......gllk.....
.gggggggllk.....
.glllllllllk..oo
.gllllllllllkooo
.gllllllllllkooo
.glllllllllk..oo
.gggggggllk.....
.......gllk.....
.......glk......
.......gk.......
................
................
"""


def bmp(drawing):
    rows = [r for r in drawing.strip("\n").split("\n")]
    assert len(rows) == 16 and all(len(r) == 16 for r in rows), "16 x 16"
    pixels = b""
    for row in reversed(rows):  # bottom row first
        for ch in row:
            r, g, b = PALETTE[ch]
            pixels += bytes((b, g, r))
        # 16 * 3 = 48 bytes per row: already a multiple of 4
    info = struct.pack("<IiiHHIIiiII", 40, 16, 16, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


for name, drawing in (("VXWIDE_MENUOPTION1", OPTION1), ("VXWIDE_MENUOPTION2", OPTION2)):
    with open(name + ".bmp", "wb") as f:
        f.write(bmp(drawing))
