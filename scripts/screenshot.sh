#!/bin/sh
# Takes a screenshot of the real main window under a private Xvfb.
#   scripts/screenshot.sh OUT.png [--build DIR] [--scale N] [--crop WxH+X+Y] [--window TITLE] [BUTTON...]
# Each BUTTON (a designer name such as Command3e) is clicked once, in order,
# before the picture is taken; --crop cuts a rectangle of the window, in
# logical pixels; --window takes the window with that title instead of the
# main window ("Instructions"). --build names the build tree, build/ by
# default; what it lacks of the program and the window dump (which
# scripts/run.sh does not build) is built first. The desktop tests'
# harness (tests/desktop/) drives the program.
set -eu
cd "$(dirname "$0")/.."
exec /usr/bin/python3 tests/desktop/screenshot.py "$@"
