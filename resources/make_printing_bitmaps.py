#!/usr/bin/env python3
"""Draws the bitmaps of the printing system's image module (the header and
footer function glyphs, the standard print style's glyph, the print dialog's
icon, its printer, page setup and define-styles images, the report file
dialog's preview button, and the alignment images and the font image of the
report title dialog) and writes them as PNG files next to this
script. Run once after changing a drawing; the PNGs are committed with it."""
import os

from make_classic_editors_bitmaps import Image, BLACK, WHITE, GREY, SILVER, NAVY, BLUE, RED, YELLOW, GREEN, \
    MAGENTA, CLEAR
import make_classic_editors_bitmaps as base

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "printing")
base.HERE = HERE

# A 3 x 5 digit font for the page-number glyphs.
DIGITS = {
    "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"],
    "#": ["101", "111", "101", "111", "101"],
}


def text(img, x, y, chars, c):
    for ch in chars:
        for dy, row in enumerate(DIGITS[ch]):
            for dx, bit in enumerate(row):
                if bit == "1":
                    img.set(x + dx, y + dy, c)
        x += 4


def sheet(img, x0, y0, x1, y1):
    """A page with a dog-ear at the top right."""
    img.rect(x0, y0, x1, y1, WHITE)
    img.frame(x0, y0, x1, y1, BLACK)
    for i in range(3):
        img.line(x1 - 3 + i, y0, x1, y0 + 3 - i, MAGENTA if img.px[0][0] == MAGENTA else CLEAR)
    img.line(x1 - 3, y0, x1 - 3, y0 + 3, BLACK)
    img.line(x1 - 3, y0 + 3, x1, y0 + 3, BLACK)
    img.line(x1 - 3, y0, x1, y0 + 3, BLACK)


def clock(img, cx, cy, r):
    img.circle(cx, cy, r, BLACK)
    for y in range(cy - r + 1, cy + r):
        for x in range(cx - r + 1, cx + r):
            if (x - cx) ** 2 + (y - cy) ** 2 < (r - 0.5) ** 2:
                img.set(x, y, WHITE)
    img.line(cx, cy, cx, cy - r + 2, NAVY)
    img.line(cx, cy, cx + r - 2, cy, NAVY)


def calendar(img, x0, y0, x1, y1):
    img.rect(x0, y0, x1, y1, WHITE)
    img.frame(x0, y0, x1, y1, BLACK)
    img.rect(x0 + 1, y0 + 1, x1 - 1, y0 + 3, RED)
    for y in range(y0 + 5, y1, 2):
        for x in range(x0 + 2, x1 - 1, 2):
            img.set(x, y, GREY)


def person(img, x, y, c):
    img.circle(x + 3, y + 2, 2, c)
    img.rect(x + 2, y + 1, x + 4, y + 3, c)
    img.rect(x, y + 6, x + 6, y + 9, c)


def function_glyph(name, draw):
    img = Image(16, 16, MAGENTA)
    draw(img)
    img.write("IDB_QZPSFUNCTION_" + name)


def page_number(img):
    sheet(img, 2, 0, 13, 15)
    text(img, 4, 9, "#", NAVY)


def total_pages(img):
    sheet(img, 4, 0, 14, 12)
    sheet(img, 1, 3, 11, 15)
    text(img, 3, 8, "2", NAVY)


def page_of_pages(img):
    sheet(img, 0, 0, 15, 15)
    text(img, 2, 4, "1", NAVY)
    img.line(7, 10, 9, 4, BLACK)
    text(img, 10, 8, "2", NAVY)


def machine_name(img):
    img.rect(2, 1, 13, 10, SILVER)
    img.frame(2, 1, 13, 10, BLACK)
    img.rect(4, 3, 11, 8, NAVY)
    img.rect(5, 11, 10, 12, GREY)
    img.rect(1, 13, 14, 14, SILVER)
    img.frame(1, 13, 14, 14, BLACK)


def user_name(img):
    person(img, 4, 2, NAVY)
    img.line(1, 14, 14, 14, BLACK)


def date_time(img):
    calendar(img, 0, 1, 10, 12)
    clock(img, 11, 11, 4)


def date(img):
    calendar(img, 1, 1, 14, 14)


def time(img):
    clock(img, 7, 7, 7)


def standard_style():
    img = Image(32, 32, MAGENTA)
    sheet(img, 6, 2, 25, 29)
    for y in range(6, 20, 3):
        img.line(9, y, 22, y, GREY)
    img.line(9, 25, 22, 25, BLACK)
    text(img, 14, 21, "1", NAVY)
    img.write("IDB_QZPSPRINTSTYLE_STANDARD")


def printer(img, x0, y0, s):
    """A printer s pixels wide (16 or 32) at (x0, y0)."""
    k = s // 16
    img.rect(x0 + 3 * k, y0 + 1 * k, x0 + 12 * k, y0 + 6 * k, WHITE)
    img.frame(x0 + 3 * k, y0 + 1 * k, x0 + 12 * k, y0 + 6 * k, BLACK)
    img.rect(x0, y0 + 6 * k, x0 + s - 1, y0 + 12 * k, SILVER)
    img.frame(x0, y0 + 6 * k, x0 + s - 1, y0 + 12 * k, BLACK)
    img.rect(x0 + 3 * k, y0 + 10 * k, x0 + 12 * k, y0 + 14 * k, WHITE)
    img.frame(x0 + 3 * k, y0 + 10 * k, x0 + 12 * k, y0 + 14 * k, BLACK)
    img.rect(x0 + 12 * k, y0 + 8 * k, x0 + 13 * k, y0 + 8 * k + k - 1, GREEN)


def printer_image(name, network, default):
    img = Image(16, 16, CLEAR)
    printer(img, 0, 0, 16)
    if network:
        img.line(2, 15, 13, 15, BLACK)
        img.line(7, 14, 7, 15, BLACK)
    if default:
        img.rect(0, 0, 4, 4, WHITE)
        img.frame(0, 0, 4, 4, BLACK)
        img.line(1, 2, 2, 3, BLACK)
        img.line(2, 3, 3, 1, BLACK)
    img.write("IDB_QZPSPRINTER_" + name)


def print_icon():
    img = Image(32, 32, CLEAR)
    printer(img, 0, 2, 32)
    img.write("IDB_QZPSPRINT")


def page_setup():
    img = Image(16, 16, CLEAR)
    sheet(img, 1, 0, 11, 14)
    img.frame(3, 3, 9, 11, BLUE)
    img.rect(10, 9, 15, 15, SILVER)
    img.frame(10, 9, 15, 15, BLACK)
    img.write("IDB_QZPSPAGESETUP")


def define_styles():
    img = Image(16, 16, CLEAR)
    sheet(img, 4, 0, 15, 11)
    sheet(img, 0, 4, 11, 15)
    for y in (8, 10, 12):
        img.line(2, y, 9, y, GREY)
    img.line(10, 15, 15, 10, RED)
    img.write("IDB_QZPSDEFINESTYLES")


def preview():
    """A page under a magnifying glass: the report file dialog's preview button."""
    img = Image(16, 16, CLEAR)
    sheet(img, 0, 0, 10, 13)
    for y in (3, 5, 7):
        img.line(2, y, 7, y, GREY)
    img.circle(9, 9, 4, BLACK)
    for y in range(6, 13):
        for x in range(6, 13):
            if (x - 9) ** 2 + (y - 9) ** 2 < 3.5 ** 2:
                img.set(x, y, SILVER if (x - 9) ** 2 + (y - 9) ** 2 > 6 else WHITE)
    img.line(8, 8, 10, 8, NAVY)
    img.line(8, 10, 10, 10, NAVY)
    for i in range(3):
        img.line(12 + i, 13 + i, 13 + i, 12 + i, YELLOW if i == 0 else BLACK)
        img.set(12 + i, 12 + i, BLACK)
    img.write("IDB_QZPSPREVIEW")


def align_image(name, horizontal, where):
    """Lines of text aligned left, centred or right (horizontal), or a block at
    the top, middle or bottom of a frame."""
    img = Image(16, 16, CLEAR)
    img.rect(0, 0, 15, 15, WHITE)
    img.frame(0, 0, 15, 15, GREY)
    if horizontal:
        for i, w in enumerate((10, 6, 10, 6)):
            x0 = {0: 2, 1: (16 - w) // 2, 2: 14 - w}[where]
            img.line(x0, 3 + 3 * i, x0 + w - 1, 3 + 3 * i, NAVY)
    else:
        y0 = {0: 2, 1: 6, 2: 10}[where]
        for i in range(2):
            img.line(3, y0 + 2 * i, 12, y0 + 2 * i, NAVY)
    img.write("IDB_QZPSALIGN_" + name)


def font_image():
    """A serif capital A in navy with a red small a beside it."""
    img = Image(16, 16, CLEAR)
    img.line(5, 2, 1, 13, NAVY)
    img.line(6, 2, 2, 13, NAVY)
    img.line(6, 2, 10, 13, NAVY)
    img.line(3, 9, 8, 9, NAVY)
    img.line(0, 13, 3, 13, NAVY)
    img.line(9, 13, 11, 13, NAVY)
    img.line(12, 9, 14, 9, RED)
    img.line(15, 10, 15, 13, RED)
    img.line(12, 11, 14, 11, RED)
    img.line(12, 12, 12, 12, RED)
    img.line(13, 13, 15, 13, RED)
    img.write("IDB_QZPSFONT")


def main():
    os.makedirs(HERE, exist_ok=True)
    for name, draw in (("PAGENUMBER", page_number), ("TOTALPAGES", total_pages),
                       ("PAGENUMBEROFPAGES", page_of_pages), ("MACHINENAME", machine_name),
                       ("USERNAME", user_name), ("DATETIME", date_time), ("DATE", date), ("TIME", time)):
        function_glyph(name, draw)
    standard_style()
    print_icon()
    for name, network, default in (("LOCAL", False, False), ("NETWORK", True, False),
                                   ("DEFAULT", False, True), ("DEFAULTNETWORK", True, True)):
        printer_image(name, network, default)
    page_setup()
    define_styles()
    preview()
    for i, name in enumerate(("LEFT", "CENTERX", "RIGHT")):
        align_image(name, True, i)
    for i, name in enumerate(("TOP", "CENTERY", "BOTTOM")):
        align_image(name, False, i)
    font_image()


if __name__ == "__main__":
    main()
