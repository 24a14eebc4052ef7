#!/usr/bin/env python3
"""Draws the cursors and bitmaps of the print preview (moving margin lines,
zooming into and out of a page, the cursors of the middle-button anchor
scrolling and the round anchor marks) and writes them as PNG files next to
this script. Run once after changing a drawing; the PNGs are committed with it."""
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


if __name__ == "__main__":
    main()
