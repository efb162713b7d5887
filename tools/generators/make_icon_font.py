#!/usr/bin/env python3
"""Writes the skin's icon font resources/fonts/Velmora.ttf: a small TrueType font whose glyphs
sit on private-use code points. It holds the close glyph U+E905 (a cross) that windows draw in
their title bar and playlist items use to delete, the edit glyph U+E907 (a pencil), the preset
browser's favourite marks U+E961 (a filled star) and U+E970 (an empty star), and its sort marks
U+E906 (ascending, a triangle pointing up) and U+E913 (descending, pointing down). Each glyph is a list of straight-edged contours in font units (1000 per em,
baseline at 0). Run it again after changing a glyph; the result is committed."""
import math
import os
import struct

UNITS_PER_EM = 1000
ASCENT, DESCENT = 800, -200
ADVANCE = 1000
FAMILY = "Velmora"
PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "fonts", "Velmora.ttf")


def bar(x0, y0, x1, y1, width):
    """A rectangle of `width` around the segment (x0, y0)-(x1, y1)."""
    length = math.hypot(x1 - x0, y1 - y0)
    nx, ny = -(y1 - y0) / length * width / 2, (x1 - x0) / length * width / 2
    return [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]


class Hole(list):
    """A contour cut out of the one around it."""


def star(cx, cy, outer, inner):
    """A five-pointed star, one point up."""
    points = []
    for i in range(10):
        radius = outer if i % 2 == 0 else inner
        angle = math.pi / 2 + i * math.pi / 5
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return points


def pencil():
    """A pencil lying from bottom left to top right: a body with a pointed tip."""
    body = [(330, 120), (800, 590), (700, 690), (230, 220)]
    tip = [(160, 50), (330, 120), (230, 220)]
    return [body, tip]


# code point -> contours
GLYPHS = {
    0xE905: [bar(200, 50, 800, 650, 130), bar(200, 650, 800, 50, 130)],
    0xE906: [[(500, 620), (780, 180), (220, 180)]],
    0xE907: pencil(),
    0xE913: [[(220, 520), (780, 520), (500, 80)]],
    0xE961: [star(500, 330, 380, 160)],
    0xE970: [star(500, 330, 380, 160), Hole(star(500, 330, 290, 110))],
}


def clockwise(contour):
    """TrueType fills clockwise outer contours (y up); holes run the other way."""
    area = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(contour, contour[1:] + contour[:1]))
    outer = contour if area < 0 else contour[::-1]
    return outer[::-1] if isinstance(contour, Hole) else outer


def glyph_data(contours):
    contours = [[(round(x), round(y)) for x, y in clockwise(c)] for c in contours]
    points = [p for c in contours for p in c]
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    data = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for c in contours:
        end += len(c)
        data += struct.pack(">H", end)
    data += struct.pack(">H", 0)  # no instructions
    data += bytes([0x01] * len(points))  # on-curve, 16-bit deltas
    for axis in (0, 1):
        last = 0
        for p in points:
            data += struct.pack(">h", p[axis] - last)
            last = p[axis]
    return data + b"\0" * (-len(data) % 4), (min(xs), min(ys), max(xs), max(ys)), len(points), len(contours)


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def cmap_table(codes):
    # Format 4: one segment per code point (glyph i + 1 for the i-th code), then the 0xFFFF end.
    ends = codes + [0xFFFF]
    starts = codes + [0xFFFF]
    deltas = [(i + 1 - c) & 0xFFFF for i, c in enumerate(codes)] + [1]
    seg = len(ends)
    search = 2 ** int(math.log2(seg)) * 2
    body = struct.pack(">HHHH", seg * 2, search, int(math.log2(search // 2)), seg * 2 - search)
    body += struct.pack(">%dH" % seg, *ends) + b"\0\0" + struct.pack(">%dH" % seg, *starts)
    body += struct.pack(">%dH" % seg, *deltas) + struct.pack(">%dH" % seg, *([0] * seg))
    sub = struct.pack(">HHH", 4, 6 + len(body), 0) + body
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub


def name_table():
    names = {1: FAMILY, 2: "Regular", 3: FAMILY + " Regular", 4: FAMILY, 5: "Version 1.0", 6: FAMILY}
    records, strings = b"", b""
    for name_id, text in names.items():
        encoded = text.encode("utf-16-be")
        records += struct.pack(">HHHHHH", 3, 1, 0x409, name_id, len(encoded), len(strings))
        strings += encoded
    return struct.pack(">HHH", 0, len(names), 6 + len(records)) + records + strings


def main():
    codes = sorted(GLYPHS)
    glyf, offsets, boxes, max_points, max_contours = b"", [0], [], 0, 0
    for code in codes:
        data, box, points, contours = glyph_data(GLYPHS[code])
        glyf += data
        offsets.append(len(glyf))
        boxes.append(box)
        max_points, max_contours = max(max_points, points), max(max_contours, contours)
    offsets = [0] + offsets  # glyph 0, .notdef, is empty
    count = len(codes) + 1
    box = (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))

    tables = {
        b"cmap": cmap_table(codes),
        b"glyf": glyf,
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, UNITS_PER_EM, 0, 0,
                             *box, 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, ASCENT, DESCENT, 0, ADVANCE, 0, 0, box[2], 1, 0, 0,
                             0, 0, 0, 0, 0, count),
        b"hmtx": struct.pack(">Hh", ADVANCE, 0) + b"".join(struct.pack(">Hh", ADVANCE, b[0]) for b in boxes),
        b"loca": struct.pack(">%dH" % len(offsets), *[o // 2 for o in offsets]),
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, count, max_points, max_contours, 0, 0, 2, 0, 0, 0, 0, 0, 0,
                             0, 0),
        b"name": name_table(),
        b"OS/2": struct.pack(">HhHHHhhhhhhhhhhh10sIIII4sHHHhhhHHIIhhHHH", 3, ADVANCE, 400, 5, 0, 650, 600, 0, 75, 650,
                             600, 0, 350, 50, 250, 0, bytes(10), 0, 0, 0, 0, b"HRVN", 0x40, codes[0], codes[-1], ASCENT,
                             DESCENT, 0, ASCENT, -DESCENT, 1, 0, 500, 700, 0, 32, 1),
        b"post": struct.pack(">IIhhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0),
    }
    tags = sorted(tables)
    search = 2 ** int(math.log2(len(tags))) * 16
    header = struct.pack(">IHHHH", 0x00010000, len(tags), search, int(math.log2(search // 16)), len(tags) * 16 - search)
    offset = len(header) + 16 * len(tags)
    directory, body = b"", b""
    for tag in tags:
        data = tables[tag]
        directory += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    font = bytearray(header + directory + body)
    head_offset = offset + sum(len(tables[t]) + (-len(tables[t]) % 4) for t in tags[: tags.index(b"head")])
    struct.pack_into(">I", font, head_offset + 8, (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF)
    with open(PATH, "wb") as f:
        f.write(font)


if __name__ == "__main__":
    main()
