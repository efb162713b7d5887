#!/bin/sh
# The editor's pages at both resolutions: the large editor needs a bigger screen than the display
# tests' own, so this runs them on an X server of its own. Skipped without a display (77).
# Usage: editor_pages.sh TEST_PROGRAM
[ -n "$DISPLAY" ] || exit 77
exec xvfb-run -a -s "-screen 0 1600x1100x24" "$1" --gtest_filter='EditorPagesOnDisplay.*'
