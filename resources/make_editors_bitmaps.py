#!/usr/bin/env python3
"""Draws the image editor's menu glyphs (cut, copy, paste, delete, load and
save; 16 x 16 in the 16 colours of the classic palette, the bottom-left pixel
giving the transparent colour), the blob editor's eight kind icons (18 x 16
on olive, which the icon list takes as transparent) and the filter builder
dialog's window icon (32 x 32 with a clear background), and writes them as
PNG files into editors/ next to this script. Run once after changing a drawing; the PNGs are
committed with it."""
import os

import make_classic_editors_bitmaps as base
from make_classic_editors_bitmaps import Image, BLACK, WHITE, GREY, SILVER, NAVY, GREEN, CLEAR

base.HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "editors")

TEAL = (0, 128, 128, 255)       # the transparent colour
MAROON = (128, 0, 0, 255)
OLIVE = (128, 128, 0, 255)
YELLOW = (255, 255, 0, 255)
BLUE = (0, 0, 255, 255)
RED = (255, 0, 0, 255)
SKY = (160, 208, 255, 255)
SUN = (255, 224, 64, 255)
DARK_RED = (192, 0, 0, 255)


def sheet(img, x0, y0, x1, y1, ink=GREY):
    """A page with its top right corner folded and a few lines of text."""
    img.rect(x0, y0, x1, y1, WHITE)
    img.frame(x0, y0, x1, y1, BLACK)
    for d in range(3):
        img.line(x1 - 2 + d, y0, x1, y0 + 2 - d, TEAL if d == 0 else WHITE)
    img.line(x1 - 3, y0, x1, y0 + 3, BLACK)
    for y in range(y0 + 3, y1 - 1, 2):
        img.line(x0 + 2, y, x1 - 3, y, ink)


def cut(img):
    # Open blades crossing at the pivot, with two round grips below.
    img.line(6, 1, 8, 8, GREY)
    img.line(7, 1, 9, 8, BLACK)
    img.line(10, 1, 8, 8, GREY)
    img.line(11, 1, 9, 8, BLACK)
    img.set(8, 8, NAVY)
    for cx in (5, 11):
        img.circle(cx, 12, 2, MAROON)
        img.set(cx, 12, TEAL)
    img.line(7, 9, 6, 10, MAROON)
    img.line(9, 9, 10, 10, MAROON)


def copy(img):
    sheet(img, 1, 1, 9, 11)
    sheet(img, 6, 5, 14, 15, NAVY)


def paste(img):
    # A clipboard of brown board with its clip, a fresh page over its right half.
    img.rect(1, 3, 10, 14, OLIVE)
    img.frame(1, 3, 10, 14, BLACK)
    img.rect(4, 1, 7, 4, SILVER)
    img.frame(4, 1, 7, 4, BLACK)
    sheet(img, 7, 7, 14, 15, NAVY)


def delete(img):
    # A red cross over a page's corner.
    sheet(img, 1, 1, 10, 13)
    for d in (0, 1):
        img.line(6 + d, 6, 13 + d, 13, RED)
        img.line(13 + d, 6, 6 + d, 13, RED)


def load(img):
    # An opened folder with an arrow coming out of it.
    img.rect(1, 5, 12, 14, YELLOW)
    img.frame(1, 5, 12, 14, BLACK)
    img.rect(1, 3, 5, 5, YELLOW)
    img.frame(1, 3, 5, 5, BLACK)
    img.line(3, 14, 6, 8, BLACK)
    img.line(6, 8, 15, 8, BLACK)
    img.line(15, 8, 12, 14, BLACK)
    img.line(9, 1, 13, 1, BLUE)
    img.line(13, 1, 13, 5, BLUE)
    img.line(12, 4, 14, 4, BLUE)


def save(img):
    # A floppy disk: dark case, white label, grey shutter with its slot.
    img.rect(1, 1, 14, 14, NAVY)
    img.set(1, 14, NAVY)
    img.rect(3, 1, 12, 6, WHITE)
    img.line(4, 3, 11, 3, GREY)
    img.line(4, 5, 11, 5, GREY)
    img.rect(4, 9, 11, 14, SILVER)
    img.rect(5, 10, 6, 13, NAVY)
    img.set(0, 15, TEAL)


def binary(img, ink, empty):
    """Rows of ones and zeros on a band: data without a known form."""
    img.frame(1, 2, 16, 13, ink)
    if empty:
        img.line(4, 6, 4, 9, ink)
        img.frame(7, 6, 9, 9, ink)
        img.line(12, 6, 12, 9, ink)
        return
    img.rect(2, 3, 15, 12, WHITE)
    for row, y in enumerate((4, 8)):
        for col, x in enumerate((3, 7, 11)):
            if (row + col) % 2 == 0:
                img.rect(x, y, x + 1, y + 3, NAVY)      # a one
            else:
                img.frame(x, y, x + 2, y + 3, TEAL)     # a zero


def text(img, ink, empty):
    """A sheet with a folded corner and lines of writing."""
    for y in range(1, 15):
        img.set(4, y, ink)
    for y in range(5, 15):
        img.set(13, y, ink)
    img.line(4, 1, 9, 1, ink)
    img.line(4, 14, 13, 14, ink)
    img.line(9, 1, 13, 5, ink)
    img.line(9, 1, 9, 5, ink)
    img.line(9, 5, 13, 5, ink)
    if empty:
        return
    for y in range(2, 14):
        for x in range(5, 13):
            if x < 9 or y > 5:
                img.set(x, y, WHITE)
    for y in (7, 9, 11):
        img.line(6, y, 11, y, BLUE)
    img.line(6, 3, 7, 3, BLUE)


def picture(img, ink, empty):
    """A framed view of a hill under the sun."""
    img.frame(1, 1, 16, 14, ink)
    if empty:
        img.line(3, 11, 7, 7, ink)
        img.line(7, 7, 11, 11, ink)
        return
    img.rect(2, 2, 15, 13, SKY)
    img.circle(12, 5, 1, SUN)
    img.set(12, 5, SUN)
    for x in range(2, 16):
        top = 9 + abs(x - 7) // 2
        img.rect(x, min(top, 13), x, 13, GREEN)
    img.rect(2, 12, 15, 13, (0, 96, 0, 255))


def embedded(img, ink, empty):
    """Two documents, one placed into the other."""
    img.frame(1, 1, 11, 11, ink)
    img.frame(6, 5, 16, 14, ink)
    if empty:
        return
    img.rect(2, 2, 10, 10, WHITE)
    img.rect(7, 6, 15, 13, SILVER)
    img.frame(6, 5, 16, 14, BLACK)
    img.rect(9, 8, 13, 11, DARK_RED)


def icon(name, draw, empty):
    img = Image(18, 16, OLIVE)
    draw(img, GREY if empty else BLACK, empty)
    img.write(name)


def filter_builder():
    """A funnel seen slightly from above, three condition rows in its mouth,
    drops falling from its spout."""
    img = Image(32, 32, CLEAR)
    # The cone narrows from the rim to the spout; its left side catches the light.
    for y in range(8, 20):
        half = 13 - (y - 8) * 10 // 11
        img.line(16 - half, y, 15 + half, y, BLUE)
        img.line(16 - half, y, 16 - half + 2, y, SKY)
        img.set(16 - half, y, NAVY)
        img.set(15 + half, y, NAVY)
    img.rect(13, 19, 18, 25, BLUE)
    img.line(13, 19, 13, 25, SKY)
    img.line(12, 19, 12, 25, NAVY)
    img.line(19, 19, 19, 25, NAVY)
    img.line(12, 26, 19, 26, NAVY)
    # The rim: an open mouth with the rows of a filter lying in it.
    img.rect(2, 3, 29, 8, WHITE)
    img.frame(2, 3, 29, 8, NAVY)
    img.line(1, 4, 1, 7, NAVY)
    img.line(30, 4, 30, 7, NAVY)
    for y, x0, x1 in ((4, 5, 20), (5, 8, 25), (6, 8, 22), (7, 5, 18)):
        img.line(x0, y, x1, y, GREY if y % 2 else BLACK)
    img.set(5, 5, GREEN)
    img.set(5, 6, GREEN)
    for x, y in ((15, 28), (16, 28), (15, 30), (16, 31)):
        img.set(x, y, SKY)
    img.write("KVFILTERBUILDER")


def main():
    os.makedirs(base.HERE, exist_ok=True)
    for name, draw in (("CUT", cut), ("COPY", copy), ("PASTE", paste), ("DELETE", delete), ("LOAD", load),
                       ("SAVE", save)):
        img = Image(16, 16, TEAL)
        draw(img)
        img.write("KVMENUIMAGE_" + name)
    for kind, draw in (("BLOB", binary), ("MEMO", text), ("PICT", picture), ("OLE", embedded)):
        icon("KVBMBLOB_%s_NULL" % kind, draw, True)
        icon("KVBMBLOB_%s" % kind, draw, False)
    filter_builder()


if __name__ == "__main__":
    main()
