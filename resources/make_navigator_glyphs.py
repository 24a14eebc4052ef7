#!/usr/bin/env python3
"""Draws the data navigator's glyph strip KVNAVIGATORBUTTONS: 21 glyphs of
12 x 11 pixels side by side (252 x 11) in the 16 colours of the classic
palette on olive, the strip's mask colour. The standard buttons take glyphs
0-14 in their order (first, prior page, prior, next, next page, last, insert,
delete, edit, post, cancel, refresh, save bookmark, go to bookmark, filter);
15-20 are for further buttons a host may add (append, clear filter, find,
print, copy record, drop bookmark). Writes the PNG next to this script; run
once after changing a drawing, the PNG is committed with it."""
import os

from make_classic_editors_bitmaps import Image, BLACK, WHITE, NAVY, OLIVE
import make_classic_editors_bitmaps as base

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "editors")

W, H = 12, 11
MAROON = (128, 0, 0, 255)
GREEN = (0, 128, 0, 255)
TEAL = (0, 128, 128, 255)
GREY = (128, 128, 128, 255)
RED = (255, 0, 0, 255)


def tri_left(img, x0, tip, base_x, c):
    """A filled triangle pointing left: its tip at (tip, 5), its base the column base_x."""
    for x in range(tip, base_x + 1):
        half = x - tip
        for y in range(5 - half, 5 + half + 1):
            img.set(x0 + x, y, c)


def tri_right(img, x0, tip, base_x, c):
    for x in range(base_x, tip + 1):
        half = tip - x
        for y in range(5 - half, 5 + half + 1):
            img.set(x0 + x, y, c)


def thick(img, x0, points, c):
    """A polyline two pixels wide (the second pixel below each one)."""
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        img.line(x0 + ax, ay, x0 + bx, by, c)
        img.line(x0 + ax, ay + 1, x0 + bx, by + 1, c)


def first(img, x0):
    img.rect(x0 + 2, 1, x0 + 3, 9, BLACK)
    tri_left(img, x0, 5, 9, BLACK)


def prior_page(img, x0):
    tri_left(img, x0, 1, 5, BLACK)
    tri_left(img, x0, 6, 10, BLACK)


def prior(img, x0):
    tri_left(img, x0, 3, 7, BLACK)


def next_(img, x0):
    tri_right(img, x0, 8, 4, BLACK)


def next_page(img, x0):
    tri_right(img, x0, 10, 6, BLACK)
    tri_right(img, x0, 5, 1, BLACK)


def last(img, x0):
    tri_right(img, x0, 6, 2, BLACK)
    img.rect(x0 + 8, 1, x0 + 9, 9, BLACK)


def plus(img, x0, c=BLACK):
    img.rect(x0 + 2, 4, x0 + 9, 5, c)
    img.rect(x0 + 5, 1, x0 + 6, 8, c)


def insert(img, x0):
    plus(img, x0)


def delete(img, x0):
    img.rect(x0 + 2, 4, x0 + 9, 5, BLACK)


def edit(img, x0):
    # A pencil from the bottom left up to the right, its tip dark.
    thick(img, x0, [(4, 7), (9, 2)], TEAL)
    thick(img, x0, [(5, 7), (10, 2)], TEAL)
    img.rect(x0 + 2, 8, x0 + 3, 9, BLACK)


def post(img, x0):
    thick(img, x0, [(1, 4), (4, 7), (10, 1)], BLACK)


def cross(img, x0, c):
    img.line(x0 + 2, 1, x0 + 9, 8, c)
    img.line(x0 + 3, 1, x0 + 10, 8, c)
    img.line(x0 + 9, 1, x0 + 2, 8, c)
    img.line(x0 + 10, 1, x0 + 3, 8, c)


def cancel(img, x0):
    cross(img, x0, MAROON)


def refresh(img, x0):
    # A ring open at the top right, its arrowhead pointing down there.
    for x, y in [(4, 1), (5, 1), (6, 1), (3, 2), (2, 3), (2, 4), (2, 5), (2, 6), (3, 7), (4, 8), (5, 8),
                 (6, 8), (7, 8), (8, 7), (9, 6), (9, 5)]:
        img.set(x0 + x, y, GREEN)
        img.set(x0 + x + (1 if x < 6 else 0), y + (1 if y < 5 else 0), GREEN)
    img.rect(x0 + 7, 1, x0 + 9, 1, GREEN)
    img.rect(x0 + 8, 2, x0 + 9, 3, GREEN)


def ribbon(img, x0, fill):
    img.frame(x0 + 3, 0, x0 + 8, 9, BLACK)
    if fill:
        img.rect(x0 + 4, 1, x0 + 7, 8, NAVY)
    # The notch at the bottom.
    img.set(x0 + 5, 9, OLIVE)
    img.set(x0 + 6, 9, OLIVE)
    img.set(x0 + 5, 8, BLACK)
    img.set(x0 + 6, 8, BLACK)


def save_bookmark(img, x0):
    ribbon(img, x0, True)


def goto_bookmark(img, x0):
    ribbon(img, x0, False)
    tri_right(img, x0, 11, 9, NAVY)


def funnel(img, x0, c):
    for y in range(0, 5):
        img.rect(x0 + 1 + y, y + 1, x0 + 10 - y, y + 1, c)
    img.rect(x0 + 5, 6, x0 + 6, 9, c)


def filter_(img, x0):
    funnel(img, x0, BLACK)


def append(img, x0):
    plus(img, x0)
    img.rect(x0 + 1, 10, x0 + 10, 10, BLACK)


def clear_filter(img, x0):
    funnel(img, x0, GREY)
    img.line(x0 + 7, 6, x0 + 11, 10, RED)
    img.line(x0 + 11, 6, x0 + 7, 10, RED)


def find(img, x0):
    img.circle(x0 + 4, 4, 3, BLACK)
    thick(img, x0, [(7, 7), (10, 9)], BLACK)


def print_(img, x0):
    img.rect(x0 + 3, 0, x0 + 8, 3, WHITE)
    img.frame(x0 + 3, 0, x0 + 8, 3, BLACK)
    img.rect(x0 + 1, 4, x0 + 10, 8, GREY)
    img.frame(x0 + 1, 4, x0 + 10, 8, BLACK)
    img.rect(x0 + 3, 7, x0 + 8, 10, WHITE)
    img.frame(x0 + 3, 7, x0 + 8, 10, BLACK)


def copy_record(img, x0):
    img.rect(x0 + 1, 0, x0 + 6, 6, WHITE)
    img.frame(x0 + 1, 0, x0 + 6, 6, BLACK)
    img.rect(x0 + 5, 4, x0 + 10, 10, WHITE)
    img.frame(x0 + 5, 4, x0 + 10, 10, BLACK)


def drop_bookmark(img, x0):
    ribbon(img, x0, False)
    img.line(x0 + 1, 2, x0 + 10, 7, MAROON)
    img.line(x0 + 10, 2, x0 + 1, 7, MAROON)


GLYPHS = [first, prior_page, prior, next_, next_page, last, insert, delete, edit, post, cancel, refresh,
          save_bookmark, goto_bookmark, filter_, append, clear_filter, find, print_, copy_record, drop_bookmark]


def main():
    os.makedirs(HERE, exist_ok=True)
    base.HERE = HERE
    img = Image(W * len(GLYPHS), H, OLIVE)
    for i, draw in enumerate(GLYPHS):
        draw(img, i * W)
    img.write("KVNAVIGATORBUTTONS")


if __name__ == "__main__":
    main()
