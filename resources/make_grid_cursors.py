#!/usr/bin/env python3
"""Draws the grid's row-selection cursor (a solid arrow pointing right, with
its tip as the hot spot) and writes it as a 32 x 32 PNG with its hot spot
next to this script. Run once after changing the drawing; the PNG is
committed with it."""
import os

import make_classic_treelist_cursors as drawing

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "grid")


def select_row():
    img = drawing.Image()
    # A right-pointing triangle with a short shaft, white edged.
    for dx in range(9):
        half = 8 - dx
        img.rect(10 + dx, 15 - half, 10 + dx, 15 + half, drawing.WHITE)
    img.rect(2, 12, 10, 18, drawing.WHITE)
    for dx in range(7):
        half = 6 - dx
        img.rect(11 + dx, 15 - half, 11 + dx, 15 + half, drawing.BLACK)
    img.rect(3, 13, 11, 17, drawing.BLACK)
    img.write("KV_GRIDSELECTROWCURSOR", (18, 15))


def main():
    os.makedirs(HERE, exist_ok=True)
    drawing.HERE = HERE
    select_row()


if __name__ == "__main__":
    main()
