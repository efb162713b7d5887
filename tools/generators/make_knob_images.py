#!/usr/bin/env python3
"""Draws the knob strips and fader cursor into resources/bitmap/knobs/: Knob_64.png holds
64 frames of a knob stacked from top to bottom (frame 1 at the minimum, frame 64 at the maximum;
the "_64" of the name is the frame count the knob widget reads), FaderCursor.png the cursor of a
fader; normal/ and large/ hold the product editor's knob strip at its two resolutions, with each of
its frames also as a file of its own (Knob_641.png to Knob_6464.png). Change the colours or sizes
below and run it again; the results are committed."""
import math
import os

from palette import ACCENT
from png_writer import write_png

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "bitmap", "knobs")
FRAMES = 64
SIZE = 48
EDITOR_SIZES = {"normal": 26, "large": 39}  # the editor's knob at its two resolutions
SAMPLES = 3                       # samples per pixel along each axis
SWEEP = math.radians(270)         # from the minimum at 7:30 to the maximum at 4:30
START = math.radians(225)         # angle of the minimum, counter-clockwise from 3 o'clock

BODY = (0x2B, 0x2E, 0x33)
BODY_LIGHT = (0x45, 0x4A, 0x52)
TRACK = (0x1A, 0x1C, 0x1F)
ARC = ACCENT
POINTER = (0xF2, 0xF2, 0xF2)


def blend(under, over, alpha):
    """`over` at coverage `alpha` (0..1) over the premultiplied-free RGBA `under`."""
    out_a = alpha + under[3] * (1 - alpha)
    if out_a <= 0:
        return (0, 0, 0, 0.0)
    rgb = tuple((over[i] * alpha + under[i] * under[3] * (1 - alpha)) / out_a for i in range(3))
    return rgb + (out_a,)


def angle_of(value):
    return START - SWEEP * value


def knob_frame(value, size=SIZE):
    """One frame: a ring track with the value arc, a body with a soft top light and a pointer, drawn
    at `size` pixels (the proportions of the 48-pixel knob at any size)."""
    k = size / SIZE
    centre = size / 2
    ring_outer, ring_inner, body_radius = size / 2 - 1 * k, size / 2 - 5 * k, size / 2 - 7 * k
    pointer_angle = angle_of(value)
    px, py = math.cos(pointer_angle), -math.sin(pointer_angle)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            colour = (0, 0, 0, 0.0)
            counts = {"track": 0, "arc": 0, "body": 0, "pointer": 0}
            light = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    dx = x + (sx + 0.5) / SAMPLES - centre
                    dy = y + (sy + 0.5) / SAMPLES - centre
                    r = math.hypot(dx, dy)
                    if ring_inner <= r <= ring_outer:
                        a = math.atan2(-dy, dx)
                        # Distance along the sweep from the minimum, 0..1 inside the sweep.
                        along = ((START - a) % (2 * math.pi)) / SWEEP
                        if along <= 1.0:
                            counts["arc" if along <= value else "track"] += 1
                    if r <= body_radius:
                        counts["body"] += 1
                        light += max(0.0, -dy / body_radius)
                        # The pointer: a short bar from 40% of the radius to near the rim.
                        t = dx * px + dy * py
                        n = abs(-dx * py + dy * px)
                        if body_radius * 0.35 <= t <= body_radius - 2 * k and n <= max(1.0, 1.4 * k):
                            counts["pointer"] += 1
            total = SAMPLES * SAMPLES
            if counts["track"]:
                colour = blend(colour, TRACK, counts["track"] / total)
            if counts["arc"]:
                colour = blend(colour, ARC, counts["arc"] / total)
            if counts["body"]:
                shade = light / counts["body"]
                body = tuple(BODY[i] + (BODY_LIGHT[i] - BODY[i]) * shade for i in range(3))
                colour = blend(colour, body, counts["body"] / total)
            if counts["pointer"]:
                colour = blend(colour, POINTER, counts["pointer"] / total)
            row.append(tuple(int(round(c)) for c in colour[:3]) + (int(round(colour[3] * 255)),))
        rows.append(row)
    return rows


def fader_cursor(width=28, height=12):
    """A flat cap with a light centre line, rounded at the ends."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            inside = 0
            line = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    fx, fy = x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES
                    radius = 3.0
                    cx = min(max(fx, radius), width - radius)
                    cy = min(max(fy, radius), height - radius)
                    if math.hypot(fx - cx, fy - cy) <= radius:
                        inside += 1
                        if abs(fy - height / 2) <= 0.75 and 3 <= fx <= width - 3:
                            line += 1
            colour = (0, 0, 0, 0.0)
            total = SAMPLES * SAMPLES
            if inside:
                colour = blend(colour, BODY_LIGHT, inside / total)
            if line:
                colour = blend(colour, POINTER, line / total)
            row.append(tuple(int(round(c)) for c in colour[:3]) + (int(round(colour[3] * 255)),))
        rows.append(row)
    return rows


def write_strip(folder, size, frame_files=False):
    """The stacked strip; with `frame_files` also each frame as a file of its own, named by the
    strip's stem and the frame number from 1 (Knob_641.png ... Knob_6464.png), the form in which
    the knob widget finds a strip first."""
    os.makedirs(folder, exist_ok=True)
    stem = "Knob_%d" % FRAMES
    strip = []
    for frame in range(FRAMES):
        rows = knob_frame(frame / (FRAMES - 1), size)
        strip.extend(rows)
        if frame_files:
            write_png(os.path.join(folder, "%s%d.png" % (stem, frame + 1)), size, size, rows)
    write_png(os.path.join(folder, stem + ".png"), size, size * FRAMES, strip)


def main():
    write_strip(FOLDER, SIZE)
    # The product editor's knobs, one strip per resolution (its "__SIZE__" folders), each drawn at
    # the pixel size the knob has there so that neither is scaled, with its frame files: the editor
    # then reads each frame as it is, and looks up no file the bundle lacks.
    for resolution, size in EDITOR_SIZES.items():
        write_strip(os.path.join(FOLDER, resolution), size, frame_files=True)
    cursor = fader_cursor()
    write_png(os.path.join(FOLDER, "FaderCursor.png"), len(cursor[0]), len(cursor), cursor)


if __name__ == "__main__":
    main()
