#!/usr/bin/env python3
"""Draws the standard button image sets into resources/bitmap/widgets/: for each set the four
states that a button's "img-path" names (base + "On.png", "Off.png", "HoverOn.png", "HoverOff.png"),
and the envelope mixer's point images (base "MixerP": "0Off.png", "0On.png" ... "4On.png", one
colour per point, a dim disc when not selected and a bright one when selected).
Each state is a rounded pill of its own colour on a transparent ground, so the corners let clicks
through where alpha hit testing is on. Run it again after changing a drawing; the results are
committed."""
import math
import os

from palette import WARM
from png_writer import write_png

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "bitmap", "widgets")

# name -> (width, height, {state: (r, g, b, a)})
SETS = {
    "Switch": (48, 24, {
        "On": (40, 170, 90, 255),
        "Off": (70, 70, 78, 255),
        "HoverOn": (90, 220, 140, 255),
        "HoverOff": (110, 110, 120, 255),
    }),
}

# The envelope mixer's five points: one colour each; "Off" is the dim, "On" the selected state.
MIXER_POINT_SIZE = 20
MIXER_POINT_COLOURS = [WARM, (48, 224, 255), (120, 255, 120), (255, 90, 160), (200, 160, 255)]


def pill(width, height, colour):
    """A pill (a rectangle with half-circle ends) of `colour`, anti-aliased by coverage of 4 x 4
    samples per pixel."""
    radius = height / 2
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            cover = 0
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
                    cx = min(max(px, radius), width - radius)
                    if math.hypot(px - cx, py - radius) <= radius:
                        cover += 1
            row.append(colour[:3] + (colour[3] * cover // 16,) if cover else (0, 0, 0, 0))
        rows.append(row)
    return rows


def main():
    os.makedirs(FOLDER, exist_ok=True)
    for name, (width, height, states) in SETS.items():
        for state, colour in states.items():
            write_png(os.path.join(FOLDER, name + state + ".png"), width, height, pill(width, height, colour))
    size = MIXER_POINT_SIZE
    for point, rgb in enumerate(MIXER_POINT_COLOURS):
        for state, alpha in (("Off", 120), ("On", 255)):
            write_png(os.path.join(FOLDER, "MixerP%d%s.png" % (point, state)), size, size, pill(size, size, rgb + (alpha,)))


if __name__ == "__main__":
    main()
