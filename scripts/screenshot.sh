#!/bin/sh
# Takes a screenshot of the real main window under Xvfb.
#   scripts/screenshot.sh OUT.png [--scale N] [--crop WxH+X+Y] [--window TITLE] [BUTTON...]
# Each BUTTON (a designer name such as Command3e) is clicked once, in order,
# before the picture is taken; --crop cuts a rectangle of the window, in
# logical pixels; --window takes the window with that title instead of the
# main window ("Instructions"). Needs a built tree (scripts/build.sh).
set -eu
cd "$(dirname "$0")/.."

out=$1; shift
scale=1
crop=""
title=""
while [ $# -gt 0 ]; do
    case "$1" in
        --scale) scale=$2; shift 2 ;;
        --crop) crop=$2; shift 2 ;;
        --window) title=$2; shift 2 ;;
        *) break ;;
    esac
done

build=$(pwd)/build
app=""
. scripts/xsession.sh
start_xvfb "$scale"
trap 'kill $app 2>/dev/null || true; end_session' EXIT

in_session build/quorvel >/dev/null 2>&1 &
app=$!
wait_window
for button in "$@"; do
    click_button "$button" "$scale"
done
xdotool mousemove 0 0
sleep 0.3
window=$main_window
if [ -n "$title" ]; then
    # Without a window to take, import would wait for a click on one.
    window=$(xdotool search --name "^$title\$" 2>/dev/null | head -n1 || true)
    if [ -z "$window" ]; then
        echo "screenshot.sh: no window titled \"$title\" is open${*:+ after clicking $*}; the instructions window needs a click on Command103 first: $0 $out --window $title Command103" >&2
        exit 1
    fi
fi

if [ -n "$crop" ]; then
    w=${crop%%x*}; rest=${crop#*x}; h=${rest%%+*}; rest=${rest#*+}; x=${rest%%+*}; y=${rest#*+}
    import -window "$window" -crop "$((w * scale))x$((h * scale))+$((x * scale))+$((y * scale))" +repage "$out"
else
    import -window "$window" "$out"
fi
