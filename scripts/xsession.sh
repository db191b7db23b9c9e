# Shell functions for driving the real program under Xvfb; sourced by
# scripts/screenshot.sh and the end-to-end tests, which set $repo to the
# source tree. Needs Xvfb and xdotool.

# start_xvfb SCALE: a private display, exported as DISPLAY. The server
# itself picks a free display number and writes it once it accepts
# connections, so two sessions never meet on one display.
start_xvfb() {
    display_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$((1024 * $1))x$((768 * $1))x24" -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
        if [ "$(wc -l <"$display_file")" -ge 1 ]; then
            export DISPLAY=":$(cat "$display_file")"
            rm -f "$display_file"
            return 0
        fi
        sleep 0.1
    done
    rm -f "$display_file"
    echo "Xvfb did not start" >&2
    return 1
}

# wait_window: sets main_window to the id of the main window.
wait_window() {
    main_window=""
    for _ in $(seq 100); do
        main_window=$(xdotool search --name '^QUORVEL' 2>/dev/null | head -n1 || true)
        [ -n "$main_window" ] && { sleep 0.3; return 0; }
        sleep 0.1
    done
    echo "the window did not appear" >&2
    return 1
}

# button_centre NAME: the centre of a button, in logical pixels of the main
# window's client area, read from its layout table.
button_centre() {
    # The row: name, kind, container, left, top, width, height in twips; a
    # frame's buttons are placed within the frame.
    grep -o "{\"$1\", K::CommandButton, \"[^\"]*\", [0-9]*, [0-9]*, [0-9]*, [0-9]*" "$repo/app/form1_layout.cpp" |
        awk -F', ' '{ x = 0; y = 0
                      if ($3 ~ /Frame1/) { x = 120; y = 2640 }
                      if ($3 ~ /Frame2/) { x = 120; y = 4440 }
                      printf "%d %d\n", (x + $4 + $6 / 2) / 15, (y + $5 + $7 / 2) / 15 }'
}

# click_button NAME SCALE
click_button() {
    # shellcheck disable=SC2046
    set -- $(button_centre "$1") "$2"
    xdotool mousemove --window "$main_window" $(($1 * $3)) $(($2 * $3)) click 1
    sleep 0.15
}
