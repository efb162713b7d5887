#!/bin/sh
# The editor on a display without OpenGL (an X server without GLX): it still opens and paints.
# Runs in a display test group (skipped without a display, 77) on an X server of its own.
# Usage: editor_without_opengl.sh TEST_PROGRAM
[ -n "$DISPLAY" ] || exit 77
exec xvfb-run -a -s "-screen 0 1024x768x24 -extension GLX" "$1" --gtest_filter='HostedEditorOnDisplay.Opens*'
