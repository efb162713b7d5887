#!/usr/bin/env python3
"""The editor generator's layout rule: visible sibling components may lie one inside the other
(a meter over its track) but never partly over each other. The committed layout keeps it; a fourth
page tab pushes the preset toolbar onto MIDI learn and the CPU meter, and the generator refuses it.

Usage: check_editor_layout.py SOURCE_DIR"""
import os
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.abspath(sys.argv.pop(1)), "tools", "generators"))
import make_editor_gui  # noqa: E402
from description_tree import el, overlapping_siblings  # noqa: E402


class OverlappingSiblings(unittest.TestCase):
    def test_rules(self):
        def box(title, x, y, w, h, **more):
            return el("label", title=title, x=x, y=y, w=w, h=h, **more)
        cases = [
            ("partly over", [box("a", 0, 0, 20, 20), box("b", 10, 10, 20, 20)], [("a", "b")]),
            ("inside", [box("a", 0, 0, 20, 20), box("b", 5, 5, 10, 10)], []),
            ("touching edges", [box("a", 0, 0, 20, 20), box("b", 20, 0, 20, 20)], []),
            ("hidden", [box("a", 0, 0, 20, 20), box("b", 10, 10, 20, 20, hide=1)], []),
            ("alternative", [box("a", 0, 0, 20, 20), box("page", 10, 10, 20, 20)], []),
            ("not siblings", [box("a", 0, 0, 20, 20, ), el("label", box("b", 10, 10, 20, 20), title="c", x=40, y=0,
                                                         w=40, h=40)], []),
            ("placed by a constant", [box("a", 0, 0, 20, 20), box("b", "X", 10, 20, 20)], []),
        ]
        for name, children, expected in cases:
            with self.subTest(name):
                self.assertEqual(overlapping_siblings(el("components", children), alternatives={"page"}), expected)

    def test_the_committed_layout_keeps_the_rule(self):
        self.assertEqual(make_editor_gui.faults(make_editor_gui.description()), [])

    def test_a_fourth_page_tab_is_refused(self):
        pages = ["Patch", "Cards", "Global", "Mixer", "Browser"]
        found = make_editor_gui.faults(make_editor_gui.description(pages), pages)
        self.assertEqual(len(found), 1)
        for pair in ("Preset Toolbar / Midi Learn", "Preset Toolbar / CPU Meter"):
            self.assertIn(pair, found[0])


if __name__ == "__main__":
    unittest.main()
