#!/bin/sh
# pluginval with its editor tests: they need a display, so without one the test is skipped (77).
# Usage: pluginval_on_display.sh PLUGINVAL BUNDLE
[ -n "$DISPLAY" ] || exit 77
exec "$1" --strictness-level 10 --validate "$2"
