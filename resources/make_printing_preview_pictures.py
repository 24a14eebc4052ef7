#!/usr/bin/env python3
"""Draws the cursors and bitmaps of the print preview (moving margin lines,
zooming into and out of a page, the cursors of the middle-button anchor
scrolling and the round anchor marks), the pictures of the standard preview
form's tool bar and menus (one strip of 16 x 16 images, in the order of their
indexes), the glyphs of the colour palette's "More Colors" and "Fill Effects"
buttons, the picture of an explorer context command and the report
properties' icon, and writes them as PNG
files next to this script. Run once after changing a drawing; the PNGs are
committed with it."""
import os

from make_classic_editors_bitmaps import Image, BLACK, WHITE, GREY, CLEAR
import make_classic_editors_bitmaps as base

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "printing_preview")

FACE = (236, 236, 236, 255)
RING = (96, 96, 96, 255)
LENS = (224, 240, 255, 255)

# The eight directions of the wheel cursors in the order the anchor scrolling
# numbers them: up, right, down, left, top left, bottom left, top right, bottom right.
WHEEL = (("UP", 0, -1), ("RIGHT", 1, 0), ("DOWN", 0, 1), ("LEFT", -1, 0), ("TOPLEFT", -1, -1),
         ("BOTTOMLEFT", -1, 1), ("TOPRIGHT", 1, -1), ("BOTTOMRIGHT", 1, 1))


def halo(img):
    """A white rim around every black pixel, so that a cursor shows on dark pages too."""
    ink = {(x, y) for y in range(img.h) for x in range(img.w) if img.px[y][x] == BLACK}
    for x, y in ink:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if 0 <= x + dx < img.w and 0 <= y + dy < img.h and img.px[y + dy][x + dx] == CLEAR:
                    img.set(x + dx, y + dy, WHITE)


def wedge(img, cx, cy, dx, dy, near, depth, c=BLACK):
    """A filled arrow head pointing from (cx, cy) along the axis (dx, dy): its
    base lies near pixels out, its tip near + depth pixels out."""
    for k in range(depth + 1):
        half = depth - k
        bx, by = cx + dx * (near + k), cy + dy * (near + k)
        for s in range(-half, half + 1):
            img.set(bx - dy * s, by + dx * s, c)


def corner_wedge(img, cx, cy, dx, dy, near, depth, c=BLACK):
    """A filled arrow head pointing diagonally from (cx, cy) into the quadrant
    (dx, dy): a right triangle whose right angle is the tip."""
    tip = near + depth
    for k in range(depth + 1):
        img.line(cx + dx * (tip - k), cy + dy * tip, cx + dx * tip, cy + dy * (tip - k), c)


def margin_move(vertical_line):
    """Two parallel lines (the margin) with an arrow head on either side."""
    def draw(img):
        for off in (-2, 2):
            if vertical_line:
                img.line(15 + off, 7, 15 + off, 23, BLACK)
            else:
                img.line(7, 15 + off, 23, 15 + off, BLACK)
        for sign in (-1, 1):
            if vertical_line:
                img.line(15 + sign * 2, 15, 15 + sign * 7, 15, BLACK)
                wedge(img, 15, 15, sign, 0, 7, 4)
            else:
                img.line(15, 15 + sign * 2, 15, 15 + sign * 7, BLACK)
                wedge(img, 15, 15, 0, sign, 7, 4)
    return draw


def magnifier(plus):
    """A lens on a handle, with a plus (zoom in) or a minus (zoom out)."""
    def draw(img):
        cx = cy = 11
        for y in range(img.h):
            for x in range(img.w):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if d < 6.5:
                    img.set(x, y, LENS)
                elif d < 8.5:
                    img.set(x, y, BLACK)
        for t in range(3):
            img.line(17 + t, 16, 27, 26 - t, BLACK)
            img.line(16, 17 + t, 26 - t, 27, BLACK)
        img.line(cx - 3, cy, cx + 3, cy, BLACK)
        if plus:
            img.line(cx, cy - 3, cx, cy + 3, BLACK)
    return draw


def anchor_mark(img, horizontal, vertical, c=BLACK):
    """The anchor: a small ring at the centre and arrow heads where scrolling can go."""
    img.circle(15, 15, 2, c)
    if vertical:
        wedge(img, 15, 15, 0, -1, 6, 4, c)
        wedge(img, 15, 15, 0, 1, 6, 4, c)
    if horizontal:
        wedge(img, 15, 15, -1, 0, 6, 4, c)
        wedge(img, 15, 15, 1, 0, 6, 4, c)


def scroll(horizontal, vertical):
    def draw(img):
        anchor_mark(img, horizontal, vertical)
    return draw


def wheel(dx, dy):
    """The anchor's ring with one head in the direction the view moves."""
    def draw(img):
        img.circle(15, 15, 2, BLACK)
        img.set(15, 15, BLACK)
        if dx and dy:
            img.line(15 + dx * 3, 15 + dy * 3, 15 + dx * 7, 15 + dy * 7, BLACK)
            corner_wedge(img, 15, 15, dx, dy, 5, 5)
        else:
            wedge(img, 15, 15, dx, dy, 4, 5)
    return draw


def cursor(name, draw, hot):
    img = Image(32, 32, CLEAR)
    draw(img)
    halo(img)
    img.write(name, {"HotSpot": "%d,%d" % hot})


def anchor_bitmap(name, horizontal, vertical):
    """The round window shown where anchor scrolling started (the window's
    elliptic region cuts it to a circle; the control frames it)."""
    img = Image(31, 31, FACE)
    for y in range(img.h):
        for x in range(img.w):
            d = ((x - 15) ** 2 + (y - 15) ** 2) ** 0.5
            if 12.5 <= d < 14.5:
                img.set(x, y, (208, 208, 208, 255))
    anchor_mark(img, horizontal, vertical, RING)
    img.set(15, 15, GREY)
    img.write(name)


# --- the standard preview form's tool bar and menu pictures -------------------------------------

NAVY = base.NAVY
BLUE = base.BLUE
RED = base.RED
GREEN = base.GREEN
SILVER = base.SILVER
YELLOW = base.YELLOW
MAGENTA = base.MAGENTA
FOLDER = (240, 200, 80, 255)
FOLDER_DARK = (176, 128, 32, 255)
TITLE = (0, 64, 160, 255)
PALE = (200, 224, 255, 255)

# A 3 x 5 font for the few characters the pictures carry.
GLYPHS = {
    "1": ["010", "110", "010", "010", "111"],
    ":": ["0", "1", "0", "1", "0"],
    "#": ["01010", "11111", "01010", "11111", "01010"],
    "T": ["11111", "11111", "00100", "00100", "00100", "00100"],
}


def text(img, x, y, chars, c):
    for ch in chars:
        rows = GLYPHS[ch]
        for dy, row in enumerate(rows):
            for dx, bit in enumerate(row):
                if bit == "1":
                    img.set(x + dx, y + dy, c)
        x += len(rows[0]) + 1


def sheet(img, x0, y0, x1, y1, lines=False):
    """A page: white, framed in black, with a folded corner at the top right
    when it is large enough, and grey text lines when asked."""
    img.rect(x0, y0, x1, y1, WHITE)
    img.frame(x0, y0, x1, y1, BLACK)
    if x1 - x0 >= 7 and y1 - y0 >= 7:
        for i in range(3):
            img.line(x1 - 2 + i, y0, x1, y0 + 2 - i, MAGENTA)
        img.line(x1 - 3, y0, x1, y0 + 3, BLACK)
        img.line(x1 - 3, y0, x1 - 3, y0 + 3, BLACK)
        img.line(x1 - 3, y0 + 3, x1, y0 + 3, BLACK)
    if lines:
        for y in range(y0 + 3, y1 - 1, 2):
            img.line(x0 + 2, y, x1 - (4 if y <= y0 + 3 else 2), y, GREY)


def triangle(img, tip_x, cy, direction, length, c=NAVY):
    """A filled arrow head whose tip is at (tip_x, cy); it points left
    (direction -1) or right (+1) and is length columns long."""
    for k in range(length):
        x = tip_x - direction * k
        img.line(x, cy - k, x, cy + k, c)


def vertical_triangle(img, cx, tip_y, direction, length, c=NAVY):
    for k in range(length):
        y = tip_y - direction * k
        img.line(cx - k, y, cx + k, y, c)


def double_arrow(img, x0, x1, y, c=NAVY, outward=True):
    """A horizontal line from x0 to x1 with heads at both ends, pointing out
    of the line (outward) or towards its middle."""
    img.line(x0, y, x1, y, c)
    if outward:
        triangle(img, x0, y, -1, 3, c)
        triangle(img, x1, y, 1, 3, c)
    else:
        triangle(img, x0 + 2, y, 1, 3, c)
        triangle(img, x1 - 2, y, -1, 3, c)


def lens(img, cx, cy, r):
    for y in range(img.h):
        for x in range(img.w):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if d < r - 0.5:
                img.set(x, y, PALE)
            elif d < r + 0.7:
                img.set(x, y, BLACK)
    for t in range(2):
        img.line(cx + r - 1 + t, cy + r, 15, 15 - 1 + t, BLACK)
        img.line(cx + r + t, cy + r - 1, 15, 14 + t, BLACK)


def folder(img, x0, y0, x1, y1, open_=False):
    img.rect(x0, y0 + 2, x1, y1, FOLDER)
    img.frame(x0, y0 + 2, x1, y1, FOLDER_DARK)
    img.rect(x0, y0, x0 + 5, y0 + 2, FOLDER)
    img.frame(x0, y0, x0 + 5, y0 + 2, FOLDER_DARK)
    if open_:
        # The front flap, tilted open towards the viewer.
        for y in range(y0 + 6, y1 + 1):
            img.line(x0 + 2 + (y1 - y) // 3, y, x1 - (y1 - y) // 3, y, YELLOW)
        img.line(x0 + 3, y0 + 6, x1, y0 + 6, FOLDER_DARK)
        img.line(x0, y1, x1, y1, FOLDER_DARK)


def window(img, x0, y0, x1, y1):
    img.rect(x0, y0, x1, y1, WHITE)
    img.frame(x0, y0, x1, y1, BLACK)
    img.rect(x0 + 1, y0 + 1, x1 - 1, y0 + 2, TITLE)


def mini_printer(img, x0, y0):
    """A printer 10 pixels wide and 9 high at (x0, y0)."""
    img.rect(x0 + 2, y0, x0 + 7, y0 + 2, WHITE)
    img.frame(x0 + 2, y0, x0 + 7, y0 + 2, BLACK)
    img.rect(x0, y0 + 3, x0 + 9, y0 + 6, SILVER)
    img.frame(x0, y0 + 3, x0 + 9, y0 + 6, BLACK)
    img.set(x0 + 8, y0 + 4, GREEN)
    img.rect(x0 + 2, y0 + 6, x0 + 7, y0 + 8, WHITE)
    img.frame(x0 + 2, y0 + 6, x0 + 7, y0 + 8, BLACK)


def pic_design(img):
    sheet(img, 0, 0, 10, 15, lines=True)
    for i in range(7):
        img.set(8 + i, 13 - i, YELLOW)
        img.set(9 + i, 13 - i, YELLOW)
        img.set(8 + i, 12 - i, FOLDER_DARK)
        img.set(9 + i, 14 - i, FOLDER_DARK)
    img.set(7, 14, BLACK)
    img.set(8, 14, BLACK)


def pic_print(img):
    import make_printing_bitmaps as printing
    base.HERE = HERE
    printing.printer(img, 0, 1, 16)


def pic_print_dialog(img):
    img.rect(0, 0, 15, 15, SILVER)
    img.frame(0, 0, 15, 15, BLACK)
    img.rect(1, 1, 14, 2, TITLE)
    mini_printer(img, 3, 4)


def pic_page_setup(img):
    sheet(img, 1, 0, 11, 14)
    img.frame(3, 4, 8, 11, BLUE)
    img.rect(10, 9, 15, 15, SILVER)
    img.frame(10, 9, 15, 15, BLACK)
    img.line(12, 11, 13, 11, BLACK)
    img.line(12, 13, 13, 13, BLACK)


def pic_background(img):
    sheet(img, 2, 0, 13, 15)
    for y in range(4, 15):
        for x in range(3, 13):
            img.set(x, y, GREEN if (x + y) % 4 < 2 else (144, 208, 144, 255))


def pic_zoom_100(img):
    lens(img, 6, 6, 6)
    text(img, 2, 4, "1:1", NAVY)


def pic_page_width(img):
    sheet(img, 3, 0, 12, 15, lines=True)
    img.line(4, 6, 11, 6, WHITE)
    img.line(4, 8, 11, 8, WHITE)
    double_arrow(img, 0, 15, 7)


def pic_whole_page(img):
    sheet(img, 3, 0, 12, 15, lines=True)


def pic_two_pages(img):
    sheet(img, 0, 2, 7, 13)
    sheet(img, 8, 2, 15, 13)


def pic_four_pages(img):
    for x, y in ((0, 0), (8, 0), (0, 8), (8, 8)):
        sheet(img, x, y, x + 7, y + 7)


def pic_multiple_pages(img):
    for y in (1, 9):
        for x in (0, 5, 10):
            img.rect(x, y, x + 5, y + 5, WHITE)
            img.frame(x, y, x + 5, y + 5, BLACK)


def pic_widen(img):
    sheet(img, 2, 5, 7, 15)
    sheet(img, 8, 5, 13, 15)
    double_arrow(img, 0, 15, 2)


def pic_shrink(img):
    sheet(img, 4, 0, 11, 15, lines=True)
    for direction, tip in ((1, 3), (-1, 12)):
        triangle(img, tip, 7, direction, 4)


def pic_first(img):
    img.rect(3, 2, 4, 12, NAVY)
    triangle(img, 5, 7, -1, 6)


def pic_prev(img):
    triangle(img, 5, 7, -1, 6)


def pic_next(img):
    triangle(img, 10, 7, 1, 6)


def pic_last(img):
    triangle(img, 10, 7, 1, 6)
    img.rect(11, 2, 12, 12, NAVY)


QUESTION = ["0111110", "1100011", "1100011", "0000110", "0001100", "0011000", "0011000", "0000000",
            "0011000", "0011000"]


def pic_help(img):
    for dy, row in enumerate(QUESTION):
        for dx, bit in enumerate(row):
            if bit == "1":
                img.set(4 + dx, 3 + dy, BLUE)


def pic_close(img):
    """A closing box: a dark cross in a grey frame."""
    img.rect(1, 1, 14, 14, SILVER)
    img.frame(1, 1, 14, 14, GREY)
    for d in (0, 1):
        img.line(4 + d, 4, 10 + d, 10, BLACK)
        img.line(10 + d, 4, 4 + d, 10, BLACK)


def pic_save(img):
    base.save(img)
    img.set(1, 1, MAGENTA)


def pic_new_folder(img):
    folder(img, 0, 4, 12, 14)
    img.rect(12, 0, 13, 5, GREEN)
    img.rect(10, 2, 15, 3, GREEN)


def pic_load(img):
    folder(img, 0, 3, 14, 14, open_=True)
    img.line(9, 0, 13, 0, GREEN)
    img.line(13, 0, 13, 3, GREEN)
    triangle(img, 13, 4, 1, 1, GREEN)
    img.set(12, 3, GREEN)
    img.set(14, 3, GREEN)


def pic_unload(img):
    folder(img, 0, 3, 12, 14)
    img.rect(9, 0, 15, 2, RED)


def pic_title(img):
    sheet(img, 1, 0, 14, 15)
    text(img, 3, 2, "T", NAVY)
    for y in (10, 12):
        img.line(3, y, 12, y, GREY)


def pic_date_time(img):
    img.rect(0, 1, 11, 12, WHITE)
    img.frame(0, 1, 11, 12, BLACK)
    img.rect(1, 2, 10, 4, RED)
    for y in range(6, 12, 2):
        for x in range(2, 10, 2):
            img.set(x, y, GREY)
    cx, cy, r = 10, 10, 5
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if d < r - 0.6:
                img.set(x, y, WHITE)
            elif d < r + 0.4:
                img.set(x, y, BLACK)
    img.line(cx, cy, cx, cy - 3, NAVY)
    img.line(cx, cy, cx + 2, cy, NAVY)


def pic_numbering(img):
    sheet(img, 2, 0, 13, 15)
    for y in (4, 6):
        img.line(4, y, 11, y, GREY)
    text(img, 5, 9, "#", NAVY)


def pic_explorer(img):
    window(img, 0, 1, 15, 14)
    img.line(6, 3, 6, 13, BLACK)
    for y in (5, 8, 11):
        img.rect(2, y, 3, y + 1, FOLDER_DARK)
    img.line(2, 4, 2, 11, GREY)
    for y in (5, 7, 9, 11):
        img.line(8, y, 13, y, GREY)


def pic_thumbnails(img):
    window(img, 0, 1, 15, 14)
    img.line(5, 3, 5, 13, BLACK)
    for y in (4, 9):
        img.rect(1, y, 4, y + 3, SILVER)
        img.frame(1, y, 4, y + 3, GREY)
    sheet(img, 7, 4, 13, 12)


# Index -> picture; the indexes the form does not use stay empty.
TOOL_PICTURES = {
    0: pic_design, 1: pic_print, 2: pic_print_dialog, 3: pic_page_setup, 4: pic_background, 5: pic_zoom_100,
    6: pic_page_width, 7: pic_whole_page, 8: pic_two_pages, 9: pic_four_pages, 10: pic_multiple_pages,
    11: pic_widen, 12: pic_shrink, 13: pic_first, 14: pic_prev, 15: pic_next, 16: pic_last, 17: pic_help,
    18: pic_close, 19: pic_save, 20: pic_new_folder, 22: base.delete, 23: pic_load, 24: pic_unload,
    26: pic_title, 28: pic_date_time, 29: pic_numbering, 30: pic_explorer, 31: pic_thumbnails,
}


def tool_strip():
    strip = Image(32 * 16, 16, MAGENTA)
    for index, draw in TOOL_PICTURES.items():
        img = Image(16, 16, MAGENTA)
        draw(img)
        for y in range(16):
            for x in range(16):
                strip.px[y][index * 16 + x] = img.px[y][x]
    strip.write("IDB_QZPSPREVIEW_TOOLBAR")


def more_colors(img):
    for (x, y), c in zip(((1, 1), (8, 1), (1, 8), (8, 8)), (RED, GREEN, BLUE, YELLOW)):
        img.rect(x, y, x + 6, y + 6, c)
        img.frame(x, y, x + 6, y + 6, BLACK)


def fill_effects(img):
    for x in range(2, 14):
        shade = 255 - (x - 2) * 17
        for y in range(2, 14):
            img.set(x, y, (shade, shade, 255, 255))
    img.frame(1, 1, 14, 14, BLACK)


def explorer_command(img):
    folder(img, 0, 2, 11, 13)
    triangle(img, 15, 9, 1, 4, GREEN)


def report_properties():
    """The report properties' icon: a report sheet with its title and lines and
    a pencil for the name and description that can be edited."""
    img = Image(32, 32, CLEAR)
    sheet(img, 4, 1, 25, 30)
    img.rect(7, 5, 18, 7, NAVY)
    for y in range(10, 27, 3):
        img.line(7, y, 21 if y < 22 else 15, y, GREY)
    for i in range(9):
        for d in (0, 1, 2):
            img.set(18 + i + d, 29 - i, YELLOW if d == 1 else FOLDER_DARK)
    img.set(17, 30, BLACK)
    img.set(18, 30, BLACK)
    img.set(17, 29, BLACK)
    for row in img.px:
        for x, c in enumerate(row):
            if c == MAGENTA:
                row[x] = CLEAR
    img.write("IDB_QZPSREPORTPROPERTIES")


def glyph(name, draw):
    img = Image(16, 16, MAGENTA)
    draw(img)
    img.write(name)


def main():
    os.makedirs(HERE, exist_ok=True)
    base.HERE = HERE
    cursor("IDC_QZPSPREVIEW_MARGINSMOVEHORZ", margin_move(True), (15, 15))
    cursor("IDC_QZPSPREVIEW_MARGINSMOVEVERT", margin_move(False), (15, 15))
    cursor("IDC_QZPSPREVIEW_ZOOMIN", magnifier(True), (11, 11))
    cursor("IDC_QZPSPREVIEW_ZOOMOUT", magnifier(False), (11, 11))
    cursor("IDC_QZPSPREVIEW_SCROLLFULL", scroll(True, True), (15, 15))
    cursor("IDC_QZPSPREVIEW_SCROLLHORZ", scroll(True, False), (15, 15))
    cursor("IDC_QZPSPREVIEW_SCROLLVERT", scroll(False, True), (15, 15))
    for suffix, dx, dy in WHEEL:
        cursor("IDC_QZPSPREVIEW_WHEELSCROLL" + suffix, wheel(dx, dy), (15, 15))
    anchor_bitmap("IDB_QZPSPREVIEW_ANCHORSCROLLFULL", True, True)
    anchor_bitmap("IDB_QZPSPREVIEW_ANCHORSCROLLHORZ", True, False)
    anchor_bitmap("IDB_QZPSPREVIEW_ANCHORSCROLLVERT", False, True)
    tool_strip()
    glyph("IDB_QZPSPREVIEW_MORECOLORS", more_colors)
    glyph("IDB_QZPSPREVIEW_FILLEFFECTS", fill_effects)
    glyph("IDB_QZPSPREVIEW_EXPLORERCOMMAND", explorer_command)
    report_properties()


if __name__ == "__main__":
    main()
