# Shell functions for driving the real program under Xvfb; sourced by
# scripts/screenshot.sh and the end-to-end tests, which set $build to a
# built tree. Needs Xvfb and xdotool.

# start_xvfb SCALE: a private display, exported as DISPLAY, and a private
# runtime directory for the programs of the session. The server itself
# picks a free display number and writes it once it accepts connections,
# so two sessions never meet on one display. end_session ends both. Without
# -noreset the server resets when its last client leaves, and a program
# started just after another has ended finds no display for a moment (on a
# loaded machine long enough to fail).
start_xvfb() {
    session_scale=$1
    session_runtime=$(mktemp -d)
    display_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$((1024 * $1))x$((768 * $1))x24" -nolisten tcp -noreset 3>"$display_file" >/dev/null 2>&1 &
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

end_session() {
    if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    if [ -n "${session_runtime:-}" ]; then rm -rf "$session_runtime"; fi
    xvfb_pid=""
    session_runtime=""
}

# in_session [NAME=VALUE...] COMMAND [ARG...]: runs COMMAND as a program of
# this session sees it, whatever its caller exported: the display through
# X11 at the session's scale, the session's runtime directory, no Wayland
# display or sound server of the caller's, and the session bus $session_bus
# or none: left without an address, libdbus would autolaunch a bus under X
# that outlives the program. Called in the background or in a command
# substitution only: it execs, so that $! is the program itself and a kill
# reaches it, not a subshell it would outlive.
in_session() {
    exec env -u WAYLAND_DISPLAY -u PULSE_SERVER -u QT_SCREEN_SCALE_FACTORS -u QT_FONT_DPI -u QT_STYLE_OVERRIDE \
        DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$session_scale" XDG_RUNTIME_DIR="$session_runtime" \
        DBUS_SESSION_BUS_ADDRESS="${session_bus:-disabled:}" "$@"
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

# read_form1: the window as the program builds it, read once a session.
read_form1() {
    [ -n "${form1_dump:-}" ] || form1_dump=$(in_session "$build/tools/quorvel_dump_form1")
}

# button_centre NAME: the centre of a control, in logical pixels of the
# main window's client area, as the program builds the window (printed by
# tools/dump_form1.cpp: name, left, top, width, height).
button_centre() {
    read_form1 || return 1
    printf '%s\n' "$form1_dump" | awk -F'\t' -v name="$1" '
        $1 == "control" && $2 == name { printf "%d %d\n", $3 + $5 / 2, $4 + $6 / 2; found = 1 }
        END { if (!found) { print "no control " name " in the window" > "/dev/stderr"; exit 1 } }'
}

# click_button NAME SCALE
click_button() {
    read_form1 || return 1
    centre=$(button_centre "$1") || return 1
    x=${centre% *}
    y=${centre#* }
    xdotool mousemove --window "$main_window" $((x * $2)) $((y * $2)) click 1
    sleep 0.15
}
