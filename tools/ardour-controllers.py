#!/usr/bin/python3
"""The controllers the instrument plays, heard through Ardour 7 (headless), VST3 and VST2.

For each plug-in kind one session is made with the shared real-host scripts (../shared/hosts/ardour:
scan, create.lua, inject_midi.py), the parameters that route each controller are set from the host
(tools/ardour-controllers.lua), and then ardour7-export renders one MIDI region of five takes,
seven seconds apart, each a held note that differs from the first only in one controller:
  plain     the note alone
  wheel     the mod wheel (CC 1) up while the note is held; MODUL_TO_VIB routes it to vibrato,
            TOUCH_AMOUNT_VCO gives it its depth
  pedal     the sustain pedal (CC 64) down over the note's end and up later; PEDALE_SUSTAIN_ON
            makes the release follow the pedal, SUSTAIN_TIME is the held release
  bend      the pitch bend at its top while the note is held; PITCH_BEND_COARSE is 2 semitones
  pressure  channel pressure at its top while the note is held; Patch1_AFTER_LEVEL1 routes it to
            the level of line I
Each take is measured against the plain one: the vibrato's rate and depth with the wheel (the waveforms'
difference is printed beside it: the takes' phases differ), the level after the note's end with the
pedal, the pitch with the bend, the level with the pressure.

    tools/ardour-controllers.py BUILD_DIR [OUT_DIR]
Prints one line per check and the figures; exits 1 when a check fails. The scripts come from
../shared/hosts/ardour beside the clone (HARVEN_ARDOUR_SCRIPTS overrides).
"""
import os
import re
import shutil
import struct
import subprocess
import sys

import numpy as np

from ardour_support import (LIB, ROOT, SCRIPTS, check, elements, export, exports, failures, prepare, run, vst2_install,
                            write_smf)

BPM = 120.0
TPB = 480
KEY = 57                      # A3, 220 Hz
NOTE_ON, NOTE_OFF = 0.25, 2.25
HELD = (1.0, 2.0)             # a stretch of the held note, after every controller has moved
AFTER_OFF = (2.6, 3.4)        # after the note's end, the pedal still down
PEDAL_UP = 3.75
SLOT = 7.0                    # each take's own seconds in the region
TAIL = 1.0

# the values set from the host: normalised, by parameter name
SETTINGS = {
    "MODUL_TO_VIB": 1.0,
    "TOUCH_AMOUNT_VCO": 0.3,          # the wheel's vibrato depth (plain 0.7; 1.0 would be none)
    "PEDALE_SUSTAIN_ON": 1.0,         # the release follows the pedal
    "SUSTAIN_TIME": 0.75,             # the release while the pedal is down
    "PITCH_BEND_COARSE": 2.0 / 24.0,  # 2 semitones
    "Patch1_AFTER_LEVEL1": 0.1,       # 12 dB more at full pressure
}
BEND_SEMITONES = 2.0
HOST_RUNS = 4
LOG_LEVELS = "midi notice\n"   # the plug-in's log: the notes it receives

# ---------------------------------------------------------------------------------------------
# The MIDI regions

# controller -> (status, data1 or None, its neutral value)
WHEEL, PEDAL, BEND, PRESSURE = (0xB0, 1, 0), (0xB0, 64, 0), (0xE0, None, 8192), (0xD0, None, 0)


def message(controller, value):
    status, number, _ = controller
    if status == 0xE0:
        return (status, value & 0x7F, value >> 7)
    return (status, value) if number is None else (status, number, value)


def held(controller, value, start, end, ramp=0.3):
    """The controller at `value` from `start` to `end`, neutral around. Ardour plays a region's
    controllers as lines through their events and thins out events that bend such a line little,
    so the controller moves there and back in ramps of `ramp` seconds, outside the measured
    stretches."""
    neutral = controller[2]
    return [(start - ramp, message(controller, neutral)), (start, message(controller, value)),
            (end, message(controller, value)), (end + ramp, message(controller, neutral))]


def takes():
    """Each take's events, in seconds from the take's start."""
    note = [(NOTE_ON, (0x90, KEY, 100)), (NOTE_OFF, (0x80, KEY, 64))]
    neutral = [(0.0, message(c, c[2])) for c in (WHEEL, PEDAL, BEND, PRESSURE)]
    base = note + neutral + [(SLOT - 0.5, (0xB0, 7, 100))]  # every take ends alike
    return {
        "plain": base,
        "wheel": base + held(WHEEL, 127, 0.5, NOTE_OFF),
        "pedal": base + held(PEDAL, 127, 0.1, PEDAL_UP),
        "bend": base + held(BEND, 16383, 0.5, PEDAL_UP),
        "pressure": base + held(PRESSURE, 127, 0.5, NOTE_OFF),
    }


# ---------------------------------------------------------------------------------------------
# Figures

def read_wav(path):
    d = open(path, "rb").read()
    p, channels, data = 12, 2, b""
    while p + 8 <= len(d):
        cid, ln = d[p:p + 4], struct.unpack("<I", d[p + 4:p + 8])[0]
        if cid == b"fmt ":
            channels = struct.unpack("<H", d[p + 10:p + 12])[0]
        elif cid == b"data":
            data = d[p + 8:p + 8 + ln]
        p += 8 + ln + (ln & 1)
    return np.frombuffer(data, dtype="<f4").astype(np.float64).reshape(-1, channels).mean(axis=1)


def segment(x, rate, span):
    return x[int(span[0] * rate):int(span[1] * rate)]


def level_db(x):
    rms = np.sqrt(np.mean(x ** 2)) if len(x) else 0.0
    return 20 * np.log10(rms) if rms > 0 else -200.0


def peak_hz(x, rate, low=60.0, high=2000.0, size=1 << 18):
    """The frequency of the strongest partial of a stretch between `low` and `high` (parabolic
    peak of the zero-padded spectrum)."""
    if len(x) < 16:
        return 0.0
    spectrum = np.abs(np.fft.rfft((x - x.mean()) * np.hanning(len(x)), size))
    freqs = np.fft.rfftfreq(size, 1.0 / rate)
    band = (freqs >= low) & (freqs <= high)
    if not band.any() or spectrum[band].max() <= 0:
        return 0.0
    k = int(np.flatnonzero(band)[np.argmax(spectrum[band])])
    a, b, c = np.log(spectrum[k - 1:k + 2] + 1e-30)
    shift = 0.5 * (a - c) / (a - 2 * b + c) if (a - 2 * b + c) != 0 else 0.0
    return (k + shift) * rate / size


def vibrato(x, rate, hz):
    """The vibrato of the partial near `hz`: (rate in Hz, depth in cents peak to peak) from a pitch
    track that follows it period by period, so a fast vibrato is not averaged away as a window of
    tens of milliseconds would. The partial is isolated by two band-pass sections (Q 6), each
    period runs between two upward zero crossings, the track is smoothed over nine periods, less
    its mean over the 250 ms around each point, and its cycles are counted with a hysteresis of a
    quarter of its swing. The rate is 0 where it swings through fewer than three cycles."""
    w0 = 2 * np.pi * hz / rate
    alpha = np.sin(w0) / 12.0
    b0, b2, a1, a2 = alpha / (1 + alpha), -alpha / (1 + alpha), -2 * np.cos(w0) / (1 + alpha), (1 - alpha) / (1 + alpha)
    y = np.asarray(x, dtype=np.float64)
    for _ in range(2):
        out, z1, z2 = np.empty_like(y), 0.0, 0.0
        for i, v in enumerate(y):
            o = b0 * v + z1
            z1, z2 = -a1 * o + z2, b2 * v - a2 * o
            out[i] = o
        y = out
    up = np.flatnonzero((y[:-1] < 0) & (y[1:] >= 0))
    crossings = (up + y[up] / (y[up] - y[up + 1])) / rate
    periods, times = np.diff(crossings), crossings[1:]
    if len(periods) < 16:
        return 0.0, 0.0
    smooth = np.convolve(periods, np.ones(9) / 9, mode="valid")
    times = times[4:-4]
    cents = -1200 * np.log2(smooth * hz)
    cents = cents - np.array([cents[(times >= t - 0.125) & (times <= t + 0.125)].mean() for t in times])
    low, high = np.quantile(cents, [0.05, 0.95])
    hysteresis, side, rises = 0.25 * (high - low), 0, []
    for t, c in zip(times, cents):
        if c < -hysteresis:
            side = -1
        elif c > hysteresis and side != 1:
            if side == -1:
                rises.append(t)
            side = 1
    cycles = (len(rises) - 1) / (rises[-1] - rises[0]) if len(rises) >= 4 else 0.0
    return cycles, float(high - low)


def pitch_spread_cents(x, rate, around, frame=0.085, hop=0.02):
    """The standard deviation, in cents, of the partial near `around` over short frames."""
    size, step = int(frame * rate), int(hop * rate)
    low, high = around * 2 ** (-1 / 12), around * 2 ** (1 / 12)
    track = np.array([peak_hz(x[i:i + size], rate, low, high, 1 << 16) for i in range(0, len(x) - size, step)])
    track = track[track > 0]
    if len(track) < 3:
        return 0.0
    return float(np.std(1200 * np.log2(track / np.median(track))))


# ---------------------------------------------------------------------------------------------
# Ardour

def labels_of(bundle):
    """Parameter name -> the label hosts show (the display name where the content gives one)."""
    content = os.path.join(bundle, "Contents", "resources", "harven_vst3.xml")
    labels = {}
    for name, shown in elements(content, "param", "name", "display_name") or []:
        if name is not None:
            labels[name] = shown if shown is not None else name
    return labels


def host(out, tag, kind, path, labels):
    """The takes of one plug-in kind, one after the other in one region, rendered by Ardour;
    answers take -> samples (or None)."""
    folder = os.path.join(out, tag)
    logs = os.path.join(folder, "logs")
    os.makedirs(logs)
    env = dict(os.environ, HOME=os.path.join(folder, "home"))
    for variable in ("VST3_PATH", "LXVST_PATH", "VST_PATH"):
        env.pop(variable, None)
    env["VST3_PATH" if kind == "VST3" else "LXVST_PATH"] = os.path.dirname(path)
    scanner = "ardour-vst3-scanner" if kind == "VST3" else "ardour-vst-scanner"
    run(os.path.join(logs, "scan.log"), ["env", f"LD_LIBRARY_PATH={LIB}", f"{LIB}/{scanner}", "-v", "-f", path], env)
    session = os.path.join(folder, "sess")
    code = run(os.path.join(logs, "create.log"), ["ardour7-lua", os.path.join(SCRIPTS, "create.lua"), SCRIPTS, session,
                                                  "host", "Harven 3", kind, os.path.join(folder, "params.tsv"),
                                                  str(int(BPM))], env)
    check(code == 0, f"{tag}: a session with the instrument is made (exit {code})")
    pairs = [f"{labels.get(name, name)}={value}" for name, value in SETTINGS.items()]
    code = run(os.path.join(logs, "settings.log"), ["ardour7-lua", os.path.join(ROOT, "tools", "ardour-controllers.lua"),
                                                    SCRIPTS, session, "host"] + pairs, env)
    said = open(os.path.join(logs, "settings.log"), encoding="utf-8", errors="replace").read()
    check(code == 0 and len(re.findall(r"^SET '", said, re.M)) == len(SETTINGS),
          f"{tag}: the host sets the controllers' routings (exit {code}, {os.path.join(logs, 'settings.log')})")
    for line in said.splitlines():
        if line.startswith(("SET ", "MISSING ")):
            print(f"        {line}")
    names = list(takes())
    events = [(SLOT * i + at, data) for i, name in enumerate(names) for at, data in takes()[name]]
    mid = os.path.join(folder, "takes.mid")
    write_smf(mid, events, BPM, TPB)
    subprocess.run(["/usr/bin/python3", os.path.join(SCRIPTS, "inject_midi.py"), session, "host", mid, str(BPM),
                    str(TAIL)], stdout=subprocess.DEVNULL, check=True)
    wav = os.path.join(folder, "takes.wav")
    for attempt in range(1, HOST_RUNS + 1):
        log = os.path.join(logs, f"export-{attempt}.log")
        code = export(log, ["ardour7-export", "-b", "float", "-o", wav, session, "host"], env, folder, tag)
        x = read_wav(wav) if code == 0 and os.path.exists(wav) else None
        played = "send note ON" in open(log, encoding="utf-8", errors="replace").read()
        # Ardour 7.3 under load now and then plays a session's MIDI region to no track: the
        # render is silent and the plug-in's log shows it received no note.
        if x is None or played or np.abs(x).max() > 0 or attempt == HOST_RUNS:
            break
        print(f"retry   {tag}: the host played the plug-in no note ({log}): render again", flush=True)
    check(x is not None, f"{tag}: Ardour renders the takes (exit {code})")
    check(x is None or played or np.abs(x).max() > 0,
          f"{tag}: the takes made again {attempt - 1} time{'' if attempt == 2 else 's'} for the host playing no note (at most {HOST_RUNS - 1})")
    if x is None:
        return {}
    rate = 48000
    return {name: x[int(SLOT * i * rate):int(SLOT * (i + 1) * rate)] for i, name in enumerate(names)}


def judge(tag, renders, rate=48000):
    plain = renders.get("plain")
    if plain is None:
        return
    held = level_db(segment(plain, rate, HELD))
    check(held > -60, f"{tag}: the plain note sounds ({held:.1f} dBFS while held)")
    base_pitch = peak_hz(segment(plain, rate, HELD), rate)
    base_spread = pitch_spread_cents(segment(plain, rate, HELD), rate, base_pitch)
    print(f"        plain: strongest partial {base_pitch:.2f} Hz, spread {base_spread:.2f} cents, "
          f"{held:.1f} dBFS held, {level_db(segment(plain, rate, AFTER_OFF)):.1f} dBFS after the end")

    if renders.get("wheel") is not None:
        wheel = segment(renders["wheel"], rate, HELD)
        speed, depth = vibrato(wheel, rate, base_pitch)
        _, base_depth = vibrato(segment(plain, rate, HELD), rate, base_pitch)
        change = level_db(wheel - segment(plain, rate, HELD)) - held
        # The takes are separate notes whose phases differ, so only the pitch track tells the
        # wheel's vibrato; the difference is printed beside it. The wheel sets the depth, while
        # the rate stays at a vibrato's pace.
        check(held > -60 and depth > base_depth + 3.0 and 3.5 <= speed <= 8.0,
              f"{tag}: the mod wheel brings in vibrato at a vibrato's pace ({speed:.2f} Hz, {depth:.1f} cents peak "
              f"to peak against {base_depth:.1f}; the difference {change:.1f} dB against the note)")
    if renders.get("pedal") is not None:
        after, before = level_db(segment(renders["pedal"], rate, AFTER_OFF)), level_db(segment(plain, rate, AFTER_OFF))
        check(after > before + 20 and after > -60,
              f"{tag}: the sustain pedal holds the release ({after:.1f} dBFS after the note's end against {before:.1f})")
    if renders.get("bend") is not None:
        bent = peak_hz(segment(renders["bend"], rate, HELD), rate, base_pitch * 2 ** (-0.5 / 12),
                       base_pitch * 2 ** (4 / 12))
        semitones = 12 * np.log2(bent / base_pitch) if bent > 0 and base_pitch > 0 else 0.0
        check(abs(semitones - BEND_SEMITONES) < 0.25,
              f"{tag}: the pitch bend raises the note by {semitones:.2f} semitones ({bent:.2f} Hz; the range is "
              f"{BEND_SEMITONES:g})")
    if renders.get("pressure") is not None:
        pressed = level_db(segment(renders["pressure"], rate, HELD))
        check(pressed - held > 2,
              f"{tag}: channel pressure changes the level ({pressed:.1f} dBFS held against {held:.1f})")


def main():
    build = os.path.abspath(sys.argv[1])
    out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(build, "ardour-controllers"))
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    vst3, _ = prepare(build, os.path.join(out, "vst3"), LOG_LEVELS)
    vst2 = vst2_install(build, os.path.join(out, "vst2"), LOG_LEVELS)
    labels = labels_of(vst3)
    for tag, kind, path in (("harven-vst3", "VST3", vst3), ("harven-lxvst", "LXVST", vst2)):
        judge(tag, host(out, tag, kind, path, labels))
    exports.within_bound("ardour-controllers")
    if failures:
        print(f"{len(failures)} controller checks failed; results in {out}")
        sys.exit(1)


if __name__ == "__main__":
    main()
