#!/bin/sh
# Takes a screenshot of the real main window under Xvfb.
#   scripts/screenshot.sh OUT.png [--scale N] [--crop WxH+X+Y] [BUTTON...]
# Each BUTTON (a designer name such as Command3e) is clicked once, in order,
# before the picture is taken; --crop cuts a rectangle of the window, in
# logical pixels. Needs a built tree (scripts/build.sh).
set -eu
cd "$(dirname "$0")/.."

out=$1; shift
scale=1
crop=""
while [ $# -gt 0 ]; do
    case "$1" in
        --scale) scale=$2; shift 2 ;;
        --crop) crop=$2; shift 2 ;;
        *) break ;;
    esac
done

display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 "$((1024 * scale))x$((768 * scale))x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
sleep 0.5

QT_SCALE_FACTOR=$scale build/quorvel >/dev/null 2>&1 &
app=$!
window=""
for _ in $(seq 50); do
    window=$(xdotool search --name '^QUORVEL' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "the window did not appear" >&2; exit 1; }
sleep 0.3

# Button centres in logical pixels of the client area, from the layout.
centre() {
    name=$1
    case "$name" in
        Command101) echo "124 44" ;; Command102) echo "356 44" ;; Command103) echo "560 44" ;;
        *)
            grep -o "{\"$name\", K::CommandButton, \"Frame[12]\", [0-9]*, [0-9]*" app/form1_layout.cpp |
                awk -F', ' '{ f = ($3 ~ /Frame1/) ? 2640 : 4440;
                              printf "%d %d\n", (120 + $4 + 1147) / 15, (f + $5 + 187) / 15 }' ;;
    esac
}

for button in "$@"; do
    set -- $(centre "$button")
    xdotool mousemove --window "$window" $(( $1 * scale )) $(( $2 * scale )) click 1
    sleep 0.15
done
xdotool mousemove 0 0
sleep 0.3

if [ -n "$crop" ]; then
    w=${crop%%x*}; rest=${crop#*x}; h=${rest%%+*}; rest=${rest#*+}; x=${rest%%+*}; y=${rest#*+}
    import -window "$window" -crop "$((w * scale))x$((h * scale))+$((x * scale))+$((y * scale))" +repage "$out"
else
    import -window "$window" "$out"
fi
