#!/usr/bin/env python3
"""Draws the ten cursors of the classic tree list (removing a header or band,
the scrolling cursors of the middle-button mode, copying dragged nodes) and
writes them as 32 x 32 PNG files with their hot spots next to this script.
Run once after changing a drawing; the PNGs are committed with it."""
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "classic_treelist")

CLEAR = (0, 0, 0, 0)
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)


class Image:
    def __init__(self):
        self.w = self.h = 32
        self.px = [[CLEAR] * 32 for _ in range(32)]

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

    def write(self, name, hot):
        raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        text = chunk(b"tEXt", b"HotSpot\0" + ("%d,%d" % hot).encode("latin-1"))
        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
               + text + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        with open(os.path.join(HERE, name + ".png"), "wb") as f:
            f.write(png)


def arrow(img):
    """The standard pointer with its tip at (0, 0)."""
    for y in range(17):
        img.rect(1, y, min(y, 11) - 1 if y < 12 else 11 - (y - 12) * 2, y, WHITE)
    img.line(0, 0, 0, 16, BLACK)
    img.line(0, 0, 11, 11, BLACK)
    img.line(0, 16, 4, 12, BLACK)
    img.line(4, 12, 7, 18, BLACK)
    img.line(7, 11, 11, 11, BLACK)
    img.line(7, 11, 10, 17, BLACK)
    img.line(7, 18, 10, 17, BLACK)


def direction(img, cx, cy, dx, dy):
    """A filled triangle pointing from the centre in one direction."""
    for i in range(5):
        d = 5 + i
        for s in range(-(4 - i), 5 - i):
            img.set(cx + dx * d + dy * s, cy + dy * d + dx * s, BLACK)


def scroll(name, dirs):
    img = Image()
    cx = cy = 15
    img.frame(cx - 1, cy - 1, cx + 1, cy + 1, BLACK)
    img.set(cx, cy, WHITE)
    for dx, dy in dirs:
        direction(img, cx, cy, dx, dy)
    img.write(name, (cx, cy))


def delete_cursor():
    img = Image()
    arrow(img)
    for d in (-1, 0, 1):
        img.line(16 + d, 16, 26 + d, 26, BLACK)
        img.line(26 + d, 16, 16 + d, 26, BLACK)
    img.write("QZTLDELETECURSOR", (0, 0))


def drag_copy(name, pages):
    img = Image()
    arrow(img)
    for p in range(pages - 1, -1, -1):
        x, y = 12 + 2 * p, 19 - 2 * p
        img.rect(x, y, x + 10, y + 8, WHITE)
        img.frame(x, y, x + 10, y + 8, BLACK)
    img.rect(20, 22, 28, 30, WHITE)
    img.frame(20, 22, 28, 30, BLACK)
    img.line(22, 26, 26, 26, BLACK)
    img.line(24, 24, 24, 28, BLACK)
    img.write(name, (0, 0))


def main():
    os.makedirs(HERE, exist_ok=True)
    delete_cursor()
    scroll("QZTL_FULLSCROLLCURSOR", ((0, -1), (1, 0), (0, 1), (-1, 0)))
    scroll("QZTL_HORSCROLLCURSOR", ((1, 0), (-1, 0)))
    scroll("QZTL_VERSCROLLCURSOR", ((0, -1), (0, 1)))
    scroll("QZTL_UPSCROLLCURSOR", ((0, -1),))
    scroll("QZTL_RIGHTSCROLLCURSOR", ((1, 0),))
    scroll("QZTL_DOWNSCROLLCURSOR", ((0, 1),))
    scroll("QZTL_LEFTSCROLLCURSOR", ((-1, 0),))
    drag_copy("QZTL_DRAGCOPY", 1)
    drag_copy("QZTL_MULTIDRAGCOPY", 3)


if __name__ == "__main__":
    main()
