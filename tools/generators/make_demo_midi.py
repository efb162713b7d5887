#!/usr/bin/env python3
"""Writes the demo MIDI file resources/demo/harven-demo.mid that the run command plays through the
plug-in with the factory preset "Duo": a Standard MIDI File (format 1, 480 ticks a quarter note)
of a tempo track, four chords played twice on MIDI channel 1 (the pad) and a melody on channel 2
(the lead) whose modulation wheel rises through its second half and whose last note bends up.

The file carries no program change: the plug-in would load that playlist entry over the preset
the demo is played with. Change the music below and run it again; the result is committed.

    python3 tools/generators/make_demo_midi.py [--out FILE]
"""
import argparse
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "demo", "harven-demo.mid")

TICKS = 480                     # ticks per quarter note
BEAT = TICKS
TEMPI = [(0, 600000), (12 * BEAT, 714285)]  # microseconds a quarter: 100 bpm, then 84 from bar 4

PAD, LEAD = 0, 1                # MIDI channels 1 and 2
CHORDS = [(48, 55, 60, 64), (45, 52, 57, 60), (41, 48, 53, 57), (43, 50, 55, 59)] * 2  # C Am F G
CHORD_LENGTH = 2 * BEAT
CHORD_VELOCITY = 80
MELODY = [72, 76, 79, 77, 76, 74, 72, 71, 69, 72, 76, 74, 72, 71, 72, 72]  # one note a beat
NOTE_GAP = 40                   # ticks of silence before the next melody note
WHEEL_FROM = 8                  # the melody note from which the modulation wheel rises
WHEEL_STEP = 12
BEND_STEP = 250                 # the last note bends up in eight steps of this, 30 ticks apart
RELEASE_VELOCITY = 64


def number(value):
    """A variable-length quantity."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def track(events):
    """A track chunk from (tick, bytes) events in order, ended by its end-of-track event."""
    data = b""
    now = 0
    for tick, message in events:
        data += number(tick - now) + message
        now = tick
    data += number(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + data


def tempo_track():
    events = [(0, b"\xff\x51\x03" + TEMPI[0][1].to_bytes(3, "big")),
              (0, b"\xff\x58\x04\x04\x02\x18\x08")]  # 4/4
    events += [(tick, b"\xff\x51\x03" + value.to_bytes(3, "big")) for tick, value in TEMPI[1:]]
    return track(events)


def pad_track():
    """Each chord held over two beats, its sustain pedal down just after it starts and up just
    before it ends, so the pedal never joins two chords."""
    events = [(0, bytes([0xB0 | PAD, 64, 0]))]
    for i, chord in enumerate(CHORDS):
        start = i * CHORD_LENGTH
        events += [(start, bytes([0x90 | PAD, key, CHORD_VELOCITY])) for key in chord]
        events.append((start + 10, bytes([0xB0 | PAD, 64, 127])))
        events.append((start + CHORD_LENGTH - 30, bytes([0xB0 | PAD, 64, 0])))
        events += [(start + CHORD_LENGTH - 20, bytes([0x80 | PAD, key, RELEASE_VELOCITY])) for key in chord]
    return track(events)


def lead_track():
    """The melody, each bar's first note accented; the modulation wheel rises a step with every
    note of the second half; the last note bends up a little and the bend returns after it."""
    events = []
    last = len(MELODY) - 1
    for i, key in enumerate(MELODY):
        start = i * BEAT
        events.append((start, bytes([0x90 | LEAD, key, 96 if i % 4 == 0 else 84])))
        if i == last:
            events.append((start, bytes([0xE0 | LEAD, 0, 64])))
        if i >= WHEEL_FROM:
            events.append((start, bytes([0xB0 | LEAD, 1, (i - WHEEL_FROM) * WHEEL_STEP])))
        if i == last:
            for step in range(1, 9):
                bend = 8192 + step * BEND_STEP
                events.append((start + 30 * step, bytes([0xE0 | LEAD, bend & 0x7F, bend >> 7])))
        events.append((start + BEAT - NOTE_GAP, bytes([0x80 | LEAD, key, RELEASE_VELOCITY])))
    events.append((last * BEAT + BEAT - NOTE_GAP, bytes([0xE0 | LEAD, 0, 64])))
    return track(events)


def demo():
    header = b"MThd" + struct.pack(">IHHH", 6, 1, 3, TICKS)
    return header + tempo_track() + pad_track() + lead_track()


def main():
    parser = argparse.ArgumentParser(description="Writes the demo MIDI file.")
    parser.add_argument("--out", default=OUT, help="the file to write (default: resources/demo/harven-demo.mid)")
    args = parser.parse_args()
    with open(args.out, "wb") as file:
        file.write(demo())


if __name__ == "__main__":
    main()
