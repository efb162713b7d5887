#!/usr/bin/env python3
"""Draws the slider images of the wave drawer into resources/bitmap/wavedrawer/: "1.png" to
"8.png", each a round handle 10 pixels wide on a transparent ground, its colour running from blue
to orange along the bank. Run it again after changing a drawing; the results are committed."""
import math
import os

from palette import ACCENT
from png_writer import write_png

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "bitmap", "wavedrawer")
COUNT = 8
SIZE = 10


def handle(colour):
    """A disc of `colour` filling SIZE x SIZE, anti-aliased by coverage of 4 x 4 samples."""
    radius = SIZE / 2
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            cover = sum(1 for sy in range(4) for sx in range(4)
                        if math.hypot(x + (sx + 0.5) / 4 - radius, y + (sy + 0.5) / 4 - radius) <= radius)
            row.append(colour + (255 * cover // 16,) if cover else (0, 0, 0, 0))
        rows.append(row)
    return rows


def main():
    os.makedirs(FOLDER, exist_ok=True)
    for i in range(COUNT):
        t = i / (COUNT - 1)
        colour = tuple(int(a + t * (b - a)) for a, b in zip(ACCENT, (245, 160, 60)))
        write_png(os.path.join(FOLDER, "%d.png" % (i + 1)), SIZE, SIZE, handle(colour))


if __name__ == "__main__":
    main()
