#!/usr/bin/env python3
"""Runs every generator of the editor's description, images and fonts and of the demo MIDI file
(tools/generators/make_*.py) in a copy of the tree and compares what they write with the
committed files byte for byte: a hand edit of a generated file, or a generator changed without
its output being written again, fails. Prints the files that differ and exits 1.

Usage: check_generated.py SOURCE_DIR [--planted-edit]
(--planted-edit: the committed description as if edited by hand, one label's text changed; the
check must then fail.)"""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile


def generators(tools):
    folder = os.path.join(tools, "generators")
    scripts = sorted(f for f in os.listdir(folder) if f.startswith("make_") and f.endswith(".py"))
    return [os.path.join("tools", "generators", f) for f in scripts]


def main():
    source = os.path.abspath(sys.argv[1])
    planted = "--planted-edit" in sys.argv[2:]
    with tempfile.TemporaryDirectory(prefix="harven-generated-") as scratch:
        committed = source
        if planted:
            committed = os.path.join(scratch, "committed")
            shutil.copytree(os.path.join(source, "resources"), os.path.join(committed, "resources"))
            description = os.path.join(committed, "resources", "harven_vst3_gui.xml")
            text = open(description, encoding="utf-8").read()
            with open(description, "w", encoding="utf-8") as f:
                f.write(text.replace('text="Slot 1"', 'text="Slot one"', 1))
        shutil.copytree(os.path.join(source, "tools"), os.path.join(scratch, "tools"),
                        ignore=shutil.ignore_patterns("__pycache__"))
        # The generators' inputs: the content file the editor's description is written from.
        # The resource folders as they are (some generators write into an existing folder).
        for folder, _, _ in os.walk(os.path.join(source, "resources")):
            os.makedirs(os.path.join(scratch, os.path.relpath(folder, source)), exist_ok=True)
        shutil.copy(os.path.join(source, "resources", "harven_vst3.xml"), os.path.join(scratch, "resources"))
        inputs = {os.path.join("resources", "harven_vst3.xml")}
        for script in generators(os.path.join(scratch, "tools")):
            subprocess.run([sys.executable, "-B", os.path.join(scratch, script)], check=True, cwd=scratch)
        written = []
        for folder, _, files in os.walk(os.path.join(scratch, "resources")):
            for name in files:
                relative = os.path.relpath(os.path.join(folder, name), scratch)
                if relative not in inputs:
                    written.append(relative)
        differing = [f for f in sorted(written) if not os.path.isfile(os.path.join(committed, f))
                     or not filecmp.cmp(os.path.join(scratch, f), os.path.join(committed, f), shallow=False)]
        print(f"{len(written)} generated files compared")
        for f in differing:
            print(f"differs from its generator: {f}")
        return 1 if differing or not written else 0


if __name__ == "__main__":
    sys.exit(main())
