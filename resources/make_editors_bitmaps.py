#!/usr/bin/env python3
"""Draws the image editor's menu glyphs (cut, copy, paste, delete, load and
save; 16 x 16 in the 16 colours of the classic palette, the bottom-left pixel
giving the transparent colour) and writes them as PNG files into editors/
next to this script. Run once after changing a drawing; the PNGs are
committed with it."""
import os

import make_classic_editors_bitmaps as base
from make_classic_editors_bitmaps import Image, BLACK, WHITE, GREY, SILVER, NAVY

base.HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "editors")

TEAL = (0, 128, 128, 255)       # the transparent colour
MAROON = (128, 0, 0, 255)
OLIVE = (128, 128, 0, 255)
YELLOW = (255, 255, 0, 255)
BLUE = (0, 0, 255, 255)
RED = (255, 0, 0, 255)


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


def main():
    os.makedirs(base.HERE, exist_ok=True)
    for name, draw in (("CUT", cut), ("COPY", copy), ("PASTE", paste), ("DELETE", delete), ("LOAD", load),
                       ("SAVE", save)):
        img = Image(16, 16, TEAL)
        draw(img)
        img.write("KVMENUIMAGE_" + name)


if __name__ == "__main__":
    main()
