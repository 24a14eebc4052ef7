#!/usr/bin/env python3
"""Draws the cursors and bitmaps of the control foundation (drag, panning,
sizing and no-drop cursors; the row indicator glyphs; the Office-look expand
buttons; the panning anchor marks) and writes them as PNG files next to this script. Run once after
changing a drawing; the PNGs are committed with it."""
import os

from make_classic_editors_bitmaps import Image, BLACK, WHITE, GREY, CLEAR, NAVY, RED
import make_classic_editors_bitmaps as base

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "foundation")


def arrow(img, x0=0, y0=0):
    """The plain pointer, tip at (x0, y0)."""
    rows = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 6, 5, 4, 2]
    for dy, w in enumerate(rows):
        for dx in range(w):
            img.set(x0 + dx, y0 + dy, WHITE)
        img.set(x0, y0 + dy, BLACK)
        img.set(x0 + w - 1, y0 + dy, BLACK)
    img.line(x0, y0 + 13, x0 + 4, y0 + 9, BLACK)


def box(img, x0, y0, x1, y1):
    img.rect(x0, y0, x1, y1, WHITE)
    img.frame(x0, y0, x1, y1, BLACK)


def cursor(name, draw, hot):
    img = Image(32, 32, CLEAR)
    draw(img)
    img.write(name, {"HotSpot": "%d,%d" % hot})


def drag(img):
    arrow(img)
    box(img, 7, 16, 17, 24)


def drag_copy(img):
    drag(img)
    img.line(10, 20, 14, 20, BLACK)
    img.line(12, 18, 12, 22, BLACK)


def multi_drag(img):
    arrow(img)
    box(img, 9, 18, 19, 26)
    box(img, 7, 16, 17, 24)


def no_drop(img):
    img.circle(15, 15, 8, BLACK)
    img.circle(15, 15, 7, RED)
    img.line(10, 10, 20, 20, RED)
    img.line(11, 10, 21, 20, RED)


def remove(img):
    arrow(img)
    img.line(9, 16, 17, 24, BLACK)
    img.line(17, 16, 9, 24, BLACK)


def scroll_anchor(horizontal, vertical):
    def draw(img):
        img.circle(15, 15, 3, BLACK)
        if vertical:
            for d in range(4):
                img.line(15 - d, 5 + d, 15 + d, 5 + d, BLACK)
                img.line(15 - d, 25 - d, 15 + d, 25 - d, BLACK)
        if horizontal:
            for d in range(4):
                img.line(5 + d, 15 - d, 5 + d, 15 + d, BLACK)
                img.line(25 - d, 15 - d, 25 - d, 15 + d, BLACK)
    return draw


def scroll(dx, dy):
    def draw(img):
        img.circle(15, 15, 2, BLACK)
        for d in range(5):
            if dx == 0:
                y = 15 + dy * (10 - d)
                img.line(15 - d, y, 15 + d, y, BLACK)
            else:
                x = 15 + dx * (10 - d)
                img.line(x, 15 - d, x, 15 + d, BLACK)
    return draw


def size(vertical):
    def draw(img):
        for d in (-1, 1):
            if vertical:
                img.line(4, 15 + d, 26, 15 + d, BLACK)
                for k in range(4):
                    img.line(15 - k, 4 + k, 15 + k, 4 + k, BLACK)
                    img.line(15 - k, 26 - k, 15 + k, 26 - k, BLACK)
            else:
                img.line(15 + d, 4, 15 + d, 26, BLACK)
                for k in range(4):
                    img.line(4 + k, 15 - k, 4 + k, 15 + k, BLACK)
                    img.line(26 - k, 15 - k, 26 - k, 15 + k, BLACK)
    return draw


def color_picker(img):
    img.line(2, 29, 12, 19, BLACK)
    img.line(3, 29, 13, 19, BLACK)
    box(img, 12, 12, 19, 19)
    img.rect(18, 6, 25, 13, NAVY)


def indicator(name, draw):
    img = Image(11, 11, WHITE)
    draw(img)
    img.write(name)


def ind_arrow(img):
    for d in range(4):
        img.line(3 + d, 2 + d, 3 + d, 8 - d, BLACK)


def ind_edit(img):
    for d in range(2):
        img.line(2, 7 + d, 7, 2 + d, BLACK)
    img.line(1, 9, 2, 9, BLACK)
    img.set(1, 8, BLACK)


def ind_insert(img):
    img.line(5, 1, 5, 9, BLACK)
    img.line(1, 5, 9, 5, BLACK)
    img.line(2, 2, 8, 8, BLACK)
    img.line(8, 2, 2, 8, BLACK)


def ind_multi_dot(img):
    for x in (1, 4, 7):
        img.rect(x, 4, x + 1, 5, BLACK)


def ind_multi_arrow(img):
    for d in range(3):
        img.line(1 + d, 2 + d, 1 + d, 8 - d, BLACK)
        img.line(5 + d, 2 + d, 5 + d, 8 - d, BLACK)


def ind_filter(img):
    for d in range(4):
        img.line(1 + d, 1 + d, 9 - d, 1 + d, BLACK)
    img.rect(4, 5, 6, 9, BLACK)


def expand(name, plus):
    img = Image(9, 9, (158, 174, 191, 255))
    img.rect(1, 1, 7, 7, WHITE)
    img.frame(0, 0, 8, 8, (46, 70, 95, 255))
    img.line(2, 4, 6, 4, BLACK)
    if plus:
        img.line(4, 2, 4, 6, BLACK)
    img.write(name)


def panning_anchor(name, horizontal, vertical):
    """The round mark shown where middle-button panning started."""
    img = Image(32, 32, WHITE)
    scroll_anchor(horizontal, vertical)(img)
    img.write(name)


def submenu_expand():
    img = Image(4, 7, WHITE)
    for d in range(4):
        img.line(d, d, d, 6 - d, BLACK)
    img.write("QZSUBMENUEXPAND")


def main():
    os.makedirs(HERE, exist_ok=True)
    base.HERE = HERE
    for name, draw, hot in (
            ("KV_DRAGCOPYCURSOR", drag_copy, (0, 0)), ("KV_FULLSCROLLCURSOR", scroll_anchor(True, True), (15, 15)),
            ("KV_HORSCROLLCURSOR", scroll_anchor(True, False), (15, 15)),
            ("KV_VERSCROLLCURSOR", scroll_anchor(False, True), (15, 15)),
            ("KV_UPSCROLLCURSOR", scroll(0, -1), (15, 15)), ("KV_RIGHTSCROLLCURSOR", scroll(1, 0), (15, 15)),
            ("KV_DOWNSCROLLCURSOR", scroll(0, 1), (15, 15)), ("KV_LEFTSCROLLCURSOR", scroll(-1, 0), (15, 15)),
            ("KV_REMOVECURSOR", remove, (0, 0)), ("KV_VERTSIZECURSOR", size(True), (15, 15)),
            ("KV_HORZSIZECURSOR", size(False), (15, 15)), ("KV_MULTIDRAGCURSOR", multi_drag, (0, 0)),
            ("KV_NODROPCURSOR", no_drop, (15, 15)), ("KV_DRAGCURSOR", drag, (0, 0)),
            ("KV_COLORPICKERCURSOR", color_picker, (2, 29))):
        cursor(name, draw, hot)
    for name, draw in (("KV_ARROWBITMAP", ind_arrow), ("KV_EDITBITMAP", ind_edit),
                       ("KV_INSERTBITMAP", ind_insert), ("KV_MULTIDOTBITMAP", ind_multi_dot),
                       ("KV_MULTIARROWBITMAP", ind_multi_arrow), ("KV_FILTERBITMAP", ind_filter)):
        indicator(name, draw)
    expand("QZEXPANDBUTTON_MINUS", False)
    expand("QZEXPANDBUTTON_PLUS", True)
    submenu_expand()
    panning_anchor("KV_FULLSCROLLBITMAP", True, True)
    panning_anchor("KV_HORSCROLLBITMAP", True, False)
    panning_anchor("KV_VERSCROLLBITMAP", False, True)


if __name__ == "__main__":
    main()
