#!/bin/sh
# pluginval with its editor tests: they need a display, so without one the test is skipped (77).
# Usage: pluginval_on_display.sh PLUGINVAL BUNDLE
[ -n "$DISPLAY" ] || exit 77
# Its editor windows share the display with the other display tests: hold the display's lock.
exec flock "/tmp/harven-display-input$DISPLAY.lock" "$1" --strictness-level 10 --validate "$2"
