#!/usr/bin/env python3
"""Draws the editor framework's mouse-wheel cursor (a wheel between an up and a
down arrow, its hot spot at the wheel's centre) and writes it as a 32 x 32 PNG
file with its hot spot next to this script. Run once after changing the
drawing; the PNG is committed with it."""
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "editors")

CLEAR = (0, 0, 0, 0)
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)


def write(name, px, hot):
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    text = chunk(b"tEXt", b"HotSpot\0" + ("%d,%d" % hot).encode("latin-1"))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 32, 32, 8, 6, 0, 0, 0))
           + text + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(os.path.join(HERE, name + ".png"), "wb") as f:
        f.write(png)


def wheel():
    px = [[CLEAR] * 32 for _ in range(32)]
    cx, cy = 15, 15
    # The wheel: a white disc with a black rim and a black dot in its middle.
    for y in range(32):
        for x in range(32):
            d = (x - cx) ** 2 + (y - cy) ** 2
            if d <= 16:
                px[y][x] = BLACK if d >= 10 or d <= 1 else WHITE
    # The arrows above and below the wheel, black with a white edge.
    for step in range(6):
        for x in range(cx - step, cx + step + 1):
            for y, edge in ((cy - 11 + step, cy - 12 + step), (cy + 11 - step, cy + 12 - step)):
                px[y][x] = BLACK
                if px[edge][x] == CLEAR:
                    px[edge][x] = WHITE
        for y in (cy - 11 + step, cy + 11 - step):
            for x in (cx - step - 1, cx + step + 1):
                if px[y][x] == CLEAR:
                    px[y][x] = WHITE
    return px


if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    write("KVEDIT_MOUSEWHEEL", wheel(), (15, 15))
