#!/usr/bin/env python3
"""Draws the pictures of the position-drawn widgets into resources/bitmap/:

- eightkeys/: the eight-position keyboard's folder, one octave from MIDI note 60 to 71. info.txt
  marks the folder; key_<note>/ holds a key's pictures. A white key has an upper (back) and a lower
  (front) part for each of its eight positions, upper_pos_<N>_x_<X>.png and
  lower_pos_<N>_x_<X>.png; a black key has pos_1_x_<X>.png (up) and pos_2_x_<X>.png (down). The
  position N - 1 is the sum of 1 (the key is down), 2 (the black key to its left is down) and 4
  (the white key to its left is down); X is the picture's left edge on the keyboard. A pressed key
  turns blue, a key beside a pressed black key shows the black key's shadow on its left edge, and a
  key beside a pressed white key leans one pixel to the right.
- joystick/Joystick_25.png: the joystick's 5 x 5 grid of stick positions, 25 frames stacked from
  top to bottom, row by row from the top-left position (the highest vertical value).

Change the sizes below, or the colours and the black key's size in palette.py, and run it again; the
results are committed."""
import math
import os

from palette import BLACK_KEY_H, BLACK_KEY_W, CLEAR, EIGHT_KEYS, JOYSTICK_BASE, JOYSTICK_KNOB
from png_writer import write_png

BITMAP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "bitmap")

FIRST_NOTE, LAST_NOTE = 60, 71
WHITE_W, WHITE_H = 24, 120
UPPER_H = 70                 # the back part of a white key, between the black keys
BLACK_NOTES = {1, 3, 6, 8, 10}

JOYSTICK_SIDE = 5
JOYSTICK_SIZE = 60


def is_black(note):
    return note % 12 in BLACK_NOTES


def white_left(note):
    """The left edge of a white key: 24 pixels per white key below it in the octave."""
    return sum(1 for n in range(FIRST_NOTE, note) if not is_black(n)) * WHITE_W


def white_part(face, top, bottom, notch_left, notch_right, shadow):
    """Rows of a white key picture, WHITE_H high, opaque from `top` to `bottom`, transparent where
    the black neighbours lie."""
    half = BLACK_KEY_W // 2
    rows = []
    for y in range(WHITE_H):
        row = []
        for x in range(WHITE_W):
            notch = (notch_left and x < half) or (notch_right and x >= WHITE_W - half)
            if y < top or y >= bottom or (y < BLACK_KEY_H and notch):
                row.append(CLEAR)
            elif x == 0 or x == WHITE_W - 1 or y == WHITE_H - 1:
                row.append(EIGHT_KEYS.white_edge + (255,))
            elif shadow and x < 4 and y < BLACK_KEY_H + 6:
                row.append(EIGHT_KEYS.shadow + (255,))
            else:
                row.append(face + (255,))
        rows.append(row)
    return rows


def black_part(face):
    rows = []
    for y in range(BLACK_KEY_H):
        edge = y == BLACK_KEY_H - 1
        rows.append([(EIGHT_KEYS.black_edge if edge or x in (0, BLACK_KEY_W - 1) else face) + (255,)
                     for x in range(BLACK_KEY_W)])
    return rows


def eight_keys():
    folder = os.path.join(BITMAP, "eightkeys")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "info.txt"), "w") as info:
        info.write("eight-position keyboard: notes %d to %d\n" % (FIRST_NOTE, LAST_NOTE))
    for note in range(FIRST_NOTE, LAST_NOTE + 1):
        key = os.path.join(folder, "key_%d" % note)
        os.makedirs(key, exist_ok=True)
        for name in os.listdir(key):
            os.remove(os.path.join(key, name))
        if is_black(note):
            x = white_left(note) - BLACK_KEY_W // 2
            for position, face in ((1, EIGHT_KEYS.black_up), (2, EIGHT_KEYS.black_down)):
                write_png(os.path.join(key, "pos_%d_x_%d.png" % (position, x)), BLACK_KEY_W, BLACK_KEY_H,
                          black_part(face))
            continue
        notch_left = note > FIRST_NOTE and is_black(note - 1)
        notch_right = note < LAST_NOTE and is_black(note + 1)
        for index in range(8):
            down, black_down, white_down = index & 1, index & 2, index & 4
            face = EIGHT_KEYS.white_down if down else EIGHT_KEYS.white_up
            x = white_left(note) + (1 if white_down else 0)
            shadow = bool(black_down) and notch_left
            upper = white_part(face, 0, UPPER_H, notch_left, notch_right, shadow)
            lower = white_part(face, UPPER_H, WHITE_H, False, False, False)
            write_png(os.path.join(key, "upper_pos_%d_x_%d.png" % (index + 1, x)), WHITE_W, WHITE_H, upper)
            write_png(os.path.join(key, "lower_pos_%d_x_%d.png" % (index + 1, x)), WHITE_W, WHITE_H, lower)


def joystick():
    folder = os.path.join(BITMAP, "joystick")
    os.makedirs(folder, exist_ok=True)
    size, side = JOYSTICK_SIZE, JOYSTICK_SIDE
    rows = []
    for row in range(side):
        for column in range(side):
            # The knob of frame (column, row) sits at the cell's centre, over a round base.
            kx = (column + 0.5) * size / side
            ky = (row + 0.5) * size / side
            for y in range(size):
                line = []
                for x in range(size):
                    if math.hypot(x + 0.5 - kx, y + 0.5 - ky) <= 6:
                        line.append(JOYSTICK_KNOB + (255,))
                    elif math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) <= size / 2:
                        line.append(JOYSTICK_BASE + (255,))
                    else:
                        line.append(CLEAR)
                rows.append(line)
    write_png(os.path.join(folder, "Joystick_%d.png" % (side * side)), size, size * side * side, rows)


def main():
    eight_keys()
    joystick()


if __name__ == "__main__":
    main()
