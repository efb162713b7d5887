#!/usr/bin/env python3
"""Draws the numbered image series that "animation" elements play into resources/bitmap/animations/:
a series is base + 1.png ... base + N.png, one file per frame. "Pulse" is a ring that grows and
fades out, for a light that flashes when it turns on. Run it again after changing a drawing; the
results are committed."""
import math
import os

from palette import ACCENT
from png_writer import write_png

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "bitmap", "animations")

SIZE = 32
FRAMES = 8
COLOUR = ACCENT


def ring(frame):
    """Frame `frame` (0 based) of the pulse: a ring of width 3 whose radius grows from 4 to 14
    while its opacity falls from full to a quarter, anti-aliased by coverage of 4 x 4 samples."""
    t = frame / (FRAMES - 1)
    radius = 4 + 10 * t
    alpha = int(255 * (1 - 0.75 * t))
    centre = SIZE / 2
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            cover = 0
            for sy in range(4):
                for sx in range(4):
                    d = math.hypot(x + (sx + 0.5) / 4 - centre, y + (sy + 0.5) / 4 - centre)
                    if abs(d - radius) <= 1.5:
                        cover += 1
            row.append(COLOUR + (alpha * cover // 16,) if cover else (0, 0, 0, 0))
        rows.append(row)
    return rows


def main():
    os.makedirs(FOLDER, exist_ok=True)
    for frame in range(FRAMES):
        write_png(os.path.join(FOLDER, "Pulse%d.png" % (frame + 1)), SIZE, SIZE, ring(frame))


if __name__ == "__main__":
    main()
