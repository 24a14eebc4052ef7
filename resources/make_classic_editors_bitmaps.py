#!/usr/bin/env python3
"""Draws the bitmaps of the classic editors (tool commands, blob cell icons,
the hand cursor with its hot spot) and writes them as PNG files next to this
script. Run once after changing a drawing; the PNGs are committed with it."""
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "classic_editors")

MAGENTA = (255, 0, 255, 255)   # transparent colour of the tool bitmaps (taken from the bottom-left pixel)
OLIVE = (128, 128, 0, 255)     # transparent colour of the blob bitmaps
CLEAR = (0, 0, 0, 0)
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
GREY = (128, 128, 128, 255)
SILVER = (192, 192, 192, 255)
NAVY = (0, 0, 128, 255)
BLUE = (0, 0, 255, 255)
RED = (192, 0, 0, 255)
YELLOW = (255, 224, 64, 255)
GREEN = (0, 128, 0, 255)


class Image:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.set(x, y0, c)
            self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            self.set(x0, y, c)
            self.set(x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.set(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def circle(self, cx, cy, r, c):
        for y in range(cy - r - 1, cy + r + 2):
            for x in range(cx - r - 1, cx + r + 2):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if abs(d - r) < 0.6:
                    self.set(x, y, c)

    def write(self, name, text=None):
        raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        texts = b"".join(chunk(b"tEXt", key.encode("latin-1") + b"\0" + value.encode("latin-1"))
                         for key, value in (text or {}).items())
        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
               + texts + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        with open(os.path.join(HERE, name + ".png"), "wb") as f:
            f.write(png)


def page(img, x0, y0, x1, y1, lines=True):
    img.rect(x0, y0, x1, y1, WHITE)
    img.frame(x0, y0, x1, y1, BLACK)
    if lines:
        for y in range(y0 + 2, y1 - 1, 2):
            img.line(x0 + 2, y, x1 - 2, y, GREY)


def tool(name, draw):
    img = Image(16, 16, MAGENTA)
    draw(img)
    img.write(name)


def cut(img):
    img.line(5, 1, 9, 9, BLACK)
    img.line(10, 1, 6, 9, BLACK)
    img.circle(4, 12, 2, NAVY)
    img.circle(11, 12, 2, NAVY)


def copy(img):
    page(img, 1, 1, 9, 11)
    page(img, 6, 4, 14, 14)


def paste(img):
    img.rect(2, 2, 11, 14, (160, 112, 48, 255))
    img.frame(2, 2, 11, 14, BLACK)
    img.rect(5, 1, 8, 3, SILVER)
    page(img, 7, 6, 14, 14)


def delete(img):
    for d in (0, 1):
        img.line(3 + d, 3, 12 + d, 12, RED)
        img.line(12 + d, 3, 3 + d, 12, RED)


def load(img):
    img.rect(1, 5, 14, 13, YELLOW)
    img.frame(1, 5, 14, 13, BLACK)
    img.rect(2, 3, 6, 5, YELLOW)
    img.frame(2, 3, 6, 5, BLACK)
    img.line(9, 1, 13, 1, BLACK)
    img.line(13, 1, 13, 4, BLACK)


def save(img):
    img.rect(1, 1, 14, 14, NAVY)
    img.rect(4, 2, 11, 7, WHITE)
    img.rect(5, 10, 10, 14, SILVER)
    img.rect(8, 11, 9, 13, NAVY)


def blob(name, draw, empty):
    img = Image(16, 16, OLIVE)
    ink = GREY if empty else BLACK
    draw(img, ink, empty)
    img.write(name)


def blob_bytes(img, ink, empty):
    img.frame(1, 3, 14, 12, ink)
    if not empty:
        img.rect(2, 4, 13, 11, WHITE)
        for x in (3, 6, 9, 12):
            img.rect(x, 6, x + 1, 9, NAVY)


def memo(img, ink, empty):
    img.frame(3, 1, 12, 14, ink)
    if not empty:
        page(img, 3, 1, 12, 14)


def pict(img, ink, empty):
    img.frame(1, 2, 14, 13, ink)
    if not empty:
        img.rect(2, 3, 13, 12, (128, 192, 255, 255))
        img.rect(2, 10, 13, 12, GREEN)
        img.circle(10, 6, 1, YELLOW)
        img.line(3, 10, 6, 6, GREEN)
        img.line(6, 6, 9, 10, GREEN)


def ole(img, ink, empty):
    img.frame(2, 2, 13, 13, ink)
    img.line(7, 4, 11, 8, ink)
    img.line(11, 8, 7, 12, ink)
    img.line(7, 12, 3, 8, ink)
    img.line(3, 8, 7, 4, ink)
    if not empty:
        img.rect(6, 7, 8, 9, BLUE)


def hand_point():
    img = Image(32, 32, CLEAR)
    outline = [(6, 0), (8, 0), (9, 1), (9, 7), (11, 6), (13, 7), (15, 7), (17, 8), (19, 9), (20, 10),
               (20, 17), (18, 20), (18, 23), (8, 23), (8, 20), (3, 14), (2, 11), (3, 10), (5, 11),
               (5, 1), (6, 0)]
    for y in range(24):
        xs = []
        for (x0, y0), (x1, y1) in zip(outline, outline[1:]):
            if (y0 <= y < y1) or (y1 <= y < y0):
                xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
        xs.sort()
        for a, b in zip(xs[::2], xs[1::2]):
            img.rect(int(a) + 1, y, int(b), y, WHITE)
    for (x0, y0), (x1, y1) in zip(outline, outline[1:]):
        img.line(x0, y0, x1, y1, BLACK)
    for x in (9, 13, 17):
        img.line(x, 8, x, 13, BLACK)
    # The cursor loader reads the hot spot, the tip of the pointing finger, from this text.
    img.write("QZ_HANDPOINT", {"HotSpot": "7,0"})


def main():
    os.makedirs(HERE, exist_ok=True)
    for name, draw in (("QZTOOL_CUT", cut), ("QZTOOL_COPY", copy), ("QZTOOL_PASTE", paste),
                       ("QZTOOL_DELETE", delete), ("QZTOOL_LOAD", load), ("QZTOOL_SAVE", save)):
        tool(name, draw)
    for kind, draw in (("BLOB", blob_bytes), ("MEMO", memo), ("PICT", pict), ("OLE", ole)):
        blob("QZINPLACE_%s_NULL" % kind, draw, True)
        blob("QZINPLACE_%s" % kind, draw, False)
    hand_point()


if __name__ == "__main__":
    main()
