#!/bin/sh
# A PulseAudio server of its own, with a null sink whose monitor records
# everything played to it, so sound can be checked without a sound card and
# without touching the user's own server.
#
#   with_private_pulse.sh COMMAND [ARG...]   start, run COMMAND, stop;
#                                            exits with COMMAND's status
#   with_private_pulse.sh --start DIR        start a server that lives in DIR
#   with_private_pulse.sh --stop DIR         stop it and remove DIR
#
# COMMAND, and whatever runs with PULSE_SERVER=unix:DIR/native, plays to the
# null sink "quorvel_sink"; record it from "quorvel_sink.monitor". The
# server's own files (pid, state, log) all stay inside DIR.
#
# With QUORVEL_PULSE_REALTIME=1 the server runs as a desktop's does, its
# threads at realtime priority (which a desktop's server gets through
# RealtimeKit; as root it takes it itself).
set -eu

sink=quorvel_sink

start() {
    dir=$1
    priority=""
    [ "${QUORVEL_PULSE_REALTIME:-}" = 1 ] && priority="--realtime=yes --high-priority=yes"
    mkdir -p "$dir/runtime" "$dir/state"
    # Running as root is expected here (containers, CI); the server only
    # warns about it. Anonymous access spares a cookie in anyone's home.
    XDG_RUNTIME_DIR="$dir/runtime" PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state" \
        pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n --use-pid-file=yes $priority \
        --log-target=file:"$dir/server.log" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/native" \
        --load="module-null-sink sink_name=$sink" \
        </dev/null >>"$dir/server.log" 2>&1 || {
        cat "$dir/server.log" >&2
        return 1
    }
    tries=0
    until PULSE_SERVER="unix:$dir/native" pactl info >/dev/null 2>&1; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ]; then
            echo "with_private_pulse: the server did not come up" >&2
            cat "$dir/server.log" >&2
            return 1
        fi
        sleep 0.05
    done
    # Make the null sink the default, so a client that names no sink plays
    # where the monitor records.
    PULSE_SERVER="unix:$dir/native" pactl set-default-sink "$sink"
}

stop() {
    dir=$1
    if [ -f "$dir/runtime/pid" ]; then
        pid=$(cat "$dir/runtime/pid")
        kill "$pid" 2>/dev/null || true
        # Wait until it has exited; a zombie has, whenever its new parent
        # gets round to reaping it.
        tries=0
        while [ "$tries" -lt 100 ]; do
            state=$(ps -o stat= -p "$pid" 2>/dev/null) || break
            case $state in Z*) break ;; esac
            tries=$((tries + 1))
            sleep 0.02
        done
    fi
    rm -rf "$dir"
}

case "${1:-}" in
--start)
    stop "$2" # a server left behind by an interrupted run
    start "$2"
    ;;
--stop)
    stop "$2"
    ;;
"")
    echo "usage: $0 COMMAND [ARG...] | --start DIR | --stop DIR" >&2
    exit 2
    ;;
*)
    dir=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-pulse.XXXXXX")
    trap 'stop "$dir"' EXIT
    trap 'exit 130' INT TERM
    start "$dir"
    status=0
    PULSE_SERVER="unix:$dir/native" QUORVEL_PULSE_SINK=$sink "$@" || status=$?
    exit "$status"
    ;;
esac
