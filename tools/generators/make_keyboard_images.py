#!/usr/bin/env python3
"""Draws the on-screen keyboards' images into resources/bitmap/:

- keyboard/: the bitmap keyboard's key folder, two octaves and a top C (MIDI notes 48 to 72).
  Every key has a released and a pressed picture named key_<up|down>_<note>_bounds_<x start>_<x end>.png,
  the x range being where the key sits on the keyboard; info.txt marks the folder. A white key's
  picture leaves transparent notches where its black neighbours lie, so clicks there reach the
  black key behind it.
- softkeyboard/: the drawn keyboard's four pictures, WhiteReleased.png, WhitePressed.png,
  BlackReleased.png and BlackPressed.png, stretched by the widget to its key rectangles; normal/
  and large/ hold them at the product editor's key sizes for its two resolutions.

Change the sizes below, or the colours and the black key's size in palette.py, and run it again; the
results are committed."""
import os

from palette import BLACK_KEY_H, BLACK_KEY_W, CLEAR, KEYBOARD
from png_writer import write_png

BITMAP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "bitmap")

FIRST_NOTE, LAST_NOTE = 48, 72
WHITE_W, WHITE_H = 22, 110
BLACK_NOTES = {1, 3, 6, 8, 10}


def is_black(note):
    return note % 12 in BLACK_NOTES


def white_key(face, width, height, left_notch=False, right_notch=False):
    """A white key: `face` with a darker outline and a shade towards the front, transparent where
    the black keys beside it lie (their half width at the top)."""
    half = BLACK_KEY_W // 2
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if y < BLACK_KEY_H and ((left_notch and x < half) or (right_notch and x >= width - half)):
                row.append(CLEAR)
                continue
            edge = x == 0 or x == width - 1 or y == height - 1
            shade = 1.0 - 0.18 * max(0, y - (height - 12)) / 12
            row.append((KEYBOARD.white_edge if edge else tuple(int(c * shade) for c in face)) + (255,))
        rows.append(row)
    return rows


def black_key(face, width=BLACK_KEY_W, height=BLACK_KEY_H, picture_height=None):
    """A black key: `face` with a lighter front bevel and a dark outline, `height` high at the top
    of a picture `picture_height` high (transparent below the key)."""
    rows = []
    for y in range(picture_height or height):
        row = []
        for x in range(width):
            if y >= height:
                row.append(CLEAR)
                continue
            if x == 0 or x == width - 1 or y == height - 1:
                colour = KEYBOARD.black_edge
            elif y >= height - 8:
                colour = tuple(min(255, c + 24) for c in face)
            else:
                colour = face
            row.append(colour + (255,))
        rows.append(row)
    return rows


def bitmap_keyboard():
    folder = os.path.join(BITMAP, "keyboard")
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    with open(os.path.join(folder, "info.txt"), "w") as f:
        f.write("Key pictures of the bitmap keyboard: key_<up|down>_<note>_bounds_<x start>_<x end>.png\n")
    whites = 0
    for note in range(FIRST_NOTE, LAST_NOTE + 1):
        if is_black(note):
            x = whites * WHITE_W - BLACK_KEY_W // 2
            # As high as the white keys, so every key scales alike with the keyboard.
            pictures = {"up": black_key(KEYBOARD.black_up, picture_height=WHITE_H),
                        "down": black_key(KEYBOARD.black_down, picture_height=WHITE_H)}
            width = BLACK_KEY_W
        else:
            left = note > FIRST_NOTE and is_black(note - 1)
            right = note < LAST_NOTE and is_black(note + 1)
            x = whites * WHITE_W
            pictures = {state: white_key(face, WHITE_W, WHITE_H, left, right)
                        for state, face in (("up", KEYBOARD.white_up), ("down", KEYBOARD.white_down))}
            width = WHITE_W
            whites += 1
        for state, rows in pictures.items():
            write_png(os.path.join(folder, "key_%s_%d_bounds_%d_%d.png" % (state, note, x, x + width)),
                      width, len(rows), rows)


# The product editor's keyboard at its two resolutions (its "__SIZE__" folders): a white key's
# pixel size there, so that neither resolution scales the pictures.
EDITOR_WHITE_KEYS = {"normal": (27, 56), "large": (41, 84)}


def soft_keyboard(folder, white_w=30, white_h=130):
    os.makedirs(folder, exist_ok=True)
    # The black picture is 0.6 of the white one's width and 0.62 of its height.
    black_w, black_h = int(white_w * 0.6), int(white_h * 0.62)
    images = {
        "WhiteReleased": white_key(KEYBOARD.white_up, white_w, white_h),
        "WhitePressed": white_key(KEYBOARD.white_down, white_w, white_h),
        "BlackReleased": black_key(KEYBOARD.black_up, black_w, black_h),
        "BlackPressed": black_key(KEYBOARD.black_down, black_w, black_h),
    }
    for name, rows in images.items():
        write_png(os.path.join(folder, name + ".png"), len(rows[0]), len(rows), rows)


def main():
    bitmap_keyboard()
    folder = os.path.join(BITMAP, "softkeyboard")
    soft_keyboard(folder)
    for resolution, (width, height) in EDITOR_WHITE_KEYS.items():
        soft_keyboard(os.path.join(folder, resolution), width, height)


if __name__ == "__main__":
    main()
