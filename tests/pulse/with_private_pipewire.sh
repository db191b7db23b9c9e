#!/bin/sh
# A PipeWire sound server of its own (pipewire, wireplumber and
# pipewire-pulse, on a session bus of their own), with a null sink whose
# monitor records everything played to it: the counterpart of
# with_private_pulse.sh, so that sound can be checked through the server
# most desktops now run, without a sound card and without touching the
# user's own server.
#
#   with_private_pipewire.sh COMMAND [ARG...]   start, run COMMAND, stop;
#                                               exits with COMMAND's status
#   with_private_pipewire.sh --start DIR        start a server that lives in DIR
#   with_private_pipewire.sh --stop DIR         stop it and remove DIR
#
# COMMAND, and whatever runs with PULSE_SERVER=unix:DIR/native, plays to the
# null sink "quorvel_sink", the default sink; record it from
# "quorvel_sink.monitor". A native PipeWire client reaches the same server
# with PIPEWIRE_RUNTIME_DIR=DIR/runtime, which COMMAND is given as well. The
# servers' own files (pids, configuration, state, logs, sockets, bus) all
# stay inside DIR, and nothing of the user's configuration is read.
#
# The servers run at the caller's priority: a desktop's take realtime
# priority through PipeWire's rt module, which is left out here. With
# QUORVEL_PULSE_REALTIME=1 they run as a desktop's do, their audio threads
# at realtime priority (which a desktop's get through RealtimeKit; as root
# they take it themselves).
set -eu

sink=quorvel_sink
# What --start leaves running, in the order --stop ends them: the clients
# before the server they hang on, the bus last.
daemons="pipewire-pulse wireplumber pipewire dbus-daemon"

# The rt module, for QUORVEL_PULSE_REALTIME=1 only. Without it a server's
# audio thread stays at the priority it starts with, and each server logs
# once that it got no realtime priority ("acquire_rt ... not implemented").
rt_module() {
    [ "${QUORVEL_PULSE_REALTIME:-}" = 1 ] || return 0
    cat <<'EOF'
    { name = libpipewire-module-rt
        args = { nice.level = -11 rt.prio = 88 }
        flags = [ ifexists nofail ]
    }
EOF
}

# Whole configuration files rather than drop-ins over Debian's, so that what
# runs is what is written here: no rt module, portal, device monitors or
# bluetooth, and one sink.
write_config() {
    mkdir -p "$dir/config/pipewire" "$dir/config/wireplumber/main.lua.d"
    {
        cat <<'EOF'
context.properties = {
    link.max-buffers = 16
    core.daemon = true
    core.name = pipewire-0
    default.clock.min-quantum = 16
}
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.* = support/libspa-support
}
context.modules = [
EOF
        rt_module
        cat <<EOF
    { name = libpipewire-module-protocol-native }
    # What pw-top shows (the quantum, each node's timing); idle unless asked.
    { name = libpipewire-module-profiler }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-spa-device-factory }
    { name = libpipewire-module-spa-node-factory }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-client-device }
    { name = libpipewire-module-access }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-link-factory }
    { name = libpipewire-module-session-manager }
]
context.objects = [
    { factory = spa-node-factory
        args = {
            factory.name = support.node.driver
            node.name = Dummy-Driver
            node.group = pipewire.dummy
            priority.driver = 20000
        }
    }
    { factory = spa-node-factory
        args = {
            factory.name = support.node.driver
            node.name = Freewheel-Driver
            priority.driver = 19000
            node.group = pipewire.freewheel
            node.freewheel = true
        }
    }
    # The sink lives in the server itself, so it is there from the start,
    # whichever client comes and goes. Stereo, as PulseAudio's null sink;
    # its monitor carries the sink's volume, as there. It is never
    # suspended: a sink woken up by a stream would cut off the stream's
    # start.
    { factory = adapter
        args = {
            factory.name = support.null-audio-sink
            node.name = $sink
            node.description = "Quorvel null sink"
            media.class = Audio/Sink
            audio.position = [ FL FR ]
            monitor.channel-volumes = true
            object.linger = true
            priority.session = 2000
            session.suspend-timeout-seconds = 0
        }
    }
]
EOF
    } >"$dir/config/pipewire/pipewire.conf"

    {
        cat <<'EOF'
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.* = support/libspa-support
}
context.modules = [
EOF
        rt_module
        cat <<EOF
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-protocol-pulse }
]
# Debian's starts a dummy sink when there is none; here the null sink is
# there from the start.
pulse.cmd = [ ]
# A stream's stereo is mixed down to mono as PulseAudio does, as the mean of
# its channels: PipeWire's own mix takes each at 1/sqrt(2), which brings a
# mono file recorded in mono from the monitor back 3 dB louder (a peak of
# 23102 as 32671) and clips one that peaks above -3 dBFS.
stream.properties = {
    channelmix.normalize = true
}
pulse.properties = {
    server.address = [ "unix:$dir/native" ]
}
EOF
    } >"$dir/config/pipewire/pipewire-pulse.conf"

    {
        cat <<'EOF'
context.properties = {
    log.level = 2
    wireplumber.script-engine = lua-scripting
}
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.* = support/libspa-support
}
context.modules = [
EOF
        rt_module
        cat <<'EOF'
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-client-device }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-session-manager }
]
wireplumber.components = [
    { name = libwireplumber-module-lua-scripting, type = module }
    { name = main.lua, type = config/lua }
    { name = policy.lua, type = config/lua }
]
EOF
    } >"$dir/config/wireplumber/wireplumber.conf"

    # Read after Debian's 50-*-config.lua and before its 90-enable-all.lua,
    # which starts what these leave off: no sound card, camera or flatpak
    # portal of the machine's is touched.
    cat >"$dir/config/wireplumber/main.lua.d/51-quorvel.lua" <<'EOF'
alsa_monitor.enabled = false
v4l2_monitor.enabled = false
libcamera_monitor.enabled = false
default_access.properties["enable-flatpak-portal"] = false
EOF

    # A bus with no services to activate: nothing of the machine's starts
    # on it, so the daemons here are all that --stop has to end. Its own
    # bus also keeps the pulse server's bus name from the user's.
    cat >"$dir/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$dir/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
}

# Runs a daemon in the background in a session of its own, so that no
# terminal's signals reach it and it holds none of its caller's output open
# (ctest waits for a test's output to close): its output goes to
# DIR/NAME.log, its pid to DIR/NAME.pid.
launch() {
    name=$1
    shift
    setsid "$@" </dev/null >>"$dir/$name.log" 2>&1 &
    echo $! >"$dir/$name.pid"
}

# Says what did not start, shows the logs, and stops what did.
fail() {
    echo "with_private_pipewire: $1" >&2
    for log in "$dir"/*.log; do
        [ -s "$log" ] || continue
        echo "--- $log" >&2
        cat "$log" >&2
    done
    stop "$dir"
    exit 1
}

# Waits some 10 s at most for COMMAND to succeed: on a loaded machine the
# servers take a while to answer.
wait_for() {
    tries=0
    until "$@" >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ "$tries" -le 200 ] || return 1
        sleep 0.05
    done
}

# The pulse server answers, and the session manager has made the sink the
# default: the pulse server alone names its only sink the default before
# there is a session manager to connect streams to it.
sink_ready() {
    PULSE_SERVER="unix:$dir/native" pactl info | grep -qx "Default Sink: $sink" &&
        pw-metadata -n default 0 default.audio.sink | grep -qF "value:'{\"name\":\"$sink\"}'"
}

start() {
    mkdir -p "$1"
    # Absolute, since the servers' configuration takes a relative path as
    # one inside their runtime directory.
    dir=$(cd "$1" && pwd)
    for program in pipewire wireplumber pipewire-pulse pw-metadata pactl dbus-daemon setsid; do
        command -v "$program" >/dev/null ||
            fail "$program is missing (scripts/setup.sh installs it)"
    done
    mkdir -p "$dir/runtime" "$dir/state" "$dir/home"
    chmod 700 "$dir/runtime"
    write_config

    bus_pid=$(dbus-daemon --config-file="$dir/bus.conf" --fork --nopidfile --print-pid=1 \
        </dev/null 2>>"$dir/dbus-daemon.log") || fail "the session bus did not start"
    echo "$bus_pid" >"$dir/dbus-daemon.pid"

    # Everything of a user's that the servers might read or write points
    # into DIR instead, and the clients here (the servers among them) find
    # this server whatever the caller's environment names.
    unset PIPEWIRE_REMOTE PIPEWIRE_CORE PIPEWIRE_CONFIG_DIR PIPEWIRE_CONFIG_NAME PIPEWIRE_CONFIG_PREFIX \
        WIREPLUMBER_CONFIG_DIR WIREPLUMBER_DATA_DIR
    export XDG_RUNTIME_DIR="$dir/runtime" PIPEWIRE_RUNTIME_DIR="$dir/runtime" \
        XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" \
        XDG_DATA_HOME="$dir/home/.local/share" XDG_CACHE_HOME="$dir/home/.cache" HOME="$dir/home" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/bus"

    # The two PipeWire daemons read their configuration from here and from
    # nowhere else; wireplumber reads its own from here over Debian's, file
    # by file, and the clients (pactl, pw-metadata) read Debian's.
    launch pipewire env PIPEWIRE_CONFIG_DIR="$dir/config/pipewire" pipewire
    wait_for test -S "$dir/runtime/pipewire-0" || fail "pipewire did not come up"
    launch wireplumber wireplumber
    launch pipewire-pulse env PIPEWIRE_CONFIG_DIR="$dir/config/pipewire" pipewire-pulse
    wait_for sink_ready || fail "the pulse server, or its default sink $sink, did not come up"
    # Named the default, so that it stays the default if a test adds a sink.
    PULSE_SERVER="unix:$dir/native" pactl set-default-sink "$sink"
}

# Whether process PID is still that daemon: a pid file left by a run before
# a reboot may name someone else's process by now.
is_daemon() {
    [ "$(ps -o comm= -p "$1" 2>/dev/null)" = "$2" ]
}

# Whether process PID has exited; a zombie has, whenever its parent gets
# round to reaping it.
gone() {
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    stat=${stat##*) }
    [ "${stat%% *}" = Z ]
}

# Ends every daemon that DIR names, waits until each has exited (one that
# ignores its TERM for some 5 s is killed), and removes DIR.
stop() {
    dir=$1
    ended=""
    for name in $daemons; do
        [ -f "$dir/$name.pid" ] || continue
        pid=$(cat "$dir/$name.pid")
        is_daemon "$pid" "$name" || continue
        kill "$pid" 2>/dev/null && ended="$ended $pid"
    done
    for pid in $ended; do
        tries=0
        until gone "$pid"; do
            tries=$((tries + 1))
            [ "$tries" -ne 250 ] || kill -KILL "$pid" 2>/dev/null || true
            if [ "$tries" -gt 500 ]; then
                echo "with_private_pipewire: process $pid does not end" >&2
                break
            fi
            sleep 0.02
        done
    done
    rm -rf "$dir"
}

case "${1:-}" in
--start)
    stop "$2" # servers left behind by an interrupted run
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
    dir=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-pipewire.XXXXXX")
    trap 'stop "$dir"' EXIT
    trap 'exit 130' INT TERM
    # In a subshell, so that COMMAND's environment is its caller's.
    (start "$dir")
    unset PIPEWIRE_REMOTE # a server of the caller's, not this one
    status=0
    PULSE_SERVER="unix:$dir/native" PIPEWIRE_RUNTIME_DIR="$dir/runtime" QUORVEL_PULSE_SINK=$sink "$@" || status=$?
    exit "$status"
    ;;
esac
