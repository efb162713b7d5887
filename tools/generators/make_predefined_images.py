#!/usr/bin/env python3
"""Draws the library's predefined images into resources/bitmap/predefined/: the window close
button in its three states (PNG) and the preset toolbar icons (SVG). Run it again after changing a
drawing; the results are committed."""
import math
import os

from png_writer import write_png

SIZE = 20
FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "bitmap", "predefined")


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def cross_button(disc, cross):
    """A round button of colour `disc` (None: no disc) holding a cross of colour `cross`,
    anti-aliased by coverage of 4 x 4 samples per pixel."""
    rows = []
    centre, radius, arm, half_width = SIZE / 2, SIZE / 2 - 0.5, 4.5, 1.1
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            disc_cover = cross_cover = 0
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
                    if math.hypot(px - centre, py - centre) <= radius:
                        disc_cover += 1
                    d1 = segment_distance(px, py, centre - arm, centre - arm, centre + arm, centre + arm)
                    d2 = segment_distance(px, py, centre - arm, centre + arm, centre + arm, centre - arm)
                    if min(d1, d2) <= half_width:
                        cross_cover += 1
            base = (0, 0, 0, 0)
            if disc is not None and disc_cover:
                base = disc[:3] + (disc[3] * disc_cover // 16,)
            if cross_cover:
                a = cross_cover / 16
                out_a = a + base[3] / 255 * (1 - a)
                mix = [round((cross[i] * a + base[i] * base[3] / 255 * (1 - a)) / out_a) for i in range(3)]
                base = tuple(mix) + (round(out_a * 255),)
            row.append(base)
        rows.append(row)
    return rows


ICONS = {
    # Arrow out of a tray.
    "Export.svg": '<path d="M12 3 L7 8 H10 V14 H14 V8 H17 Z"/><path d="M4 14 V20 H20 V14 H18 V18 H6 V14 Z"/>',
    # Arrow into a tray.
    "Import.svg": '<path d="M12 15 L7 10 H10 V3 H14 V10 H17 Z"/><path d="M4 14 V20 H20 V14 H18 V18 H6 V14 Z"/>',
    # An "i" in a ring.
    "Infos.svg": '<path fill-rule="evenodd" d="M12 2 A10 10 0 1 0 12.01 2 Z M12 4 A8 8 0 1 1 11.99 4 Z"/>'
                 '<rect x="11" y="10" width="2" height="8"/><rect x="11" y="6" width="2" height="2"/>',
    # A floppy disk.
    "Save.svg": '<path fill-rule="evenodd" d="M3 3 H18 L21 6 V21 H3 Z M7 5 V9 H15 V5 Z M7 13 V19 H17 V13 Z"/>',
    # A cog.
    "Settings.svg": '<path fill-rule="evenodd" d="M10 2 H14 L14.6 5 L17.3 3.5 L20.5 6.7 L19 9.4 L22 10 V14 '
                    'L19 14.6 L20.5 17.3 L17.3 20.5 L14.6 19 L14 22 H10 L9.4 19 L6.7 20.5 L3.5 17.3 L5 14.6 '
                    'L2 14 V10 L5 9.4 L3.5 6.7 L6.7 3.5 L9.4 5 Z M12 8.5 A3.5 3.5 0 1 0 12.01 8.5 Z"/>',
    # A magnifying glass.
    "Zoom.svg": '<path fill-rule="evenodd" d="M10 3 A7 7 0 1 0 10.01 3 Z M10 5 A5 5 0 1 1 9.99 5 Z"/>'
                '<path d="M14.5 16 L16 14.5 L21 19.5 L19.5 21 Z"/>',
}


def main():
    os.makedirs(FOLDER, exist_ok=True)
    grey, light = (0x5A, 0x5A, 0x5A, 255), (0xD3, 0xD3, 0xD3, 255)
    states = {
        "CrossBtn_Inactive.png": cross_button(None, (0xB3, 0xB3, 0xB3, 255)),
        "CrossBtn_Hover.png": cross_button(grey, light),
        "CrossBtn_Pressed.png": cross_button((0x00, 0x8F, 0xF7, 255), (0xFF, 0xFF, 0xFF, 255)),
    }
    for name, pixels in states.items():
        write_png(os.path.join(FOLDER, name), SIZE, SIZE, pixels)
    for name, body in ICONS.items():
        with open(os.path.join(FOLDER, name), "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" '
                    'fill="#000000">' + body + "</svg>\n")


if __name__ == "__main__":
    main()
