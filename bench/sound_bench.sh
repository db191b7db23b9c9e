#!/bin/sh
# The "Say it" buttons at a sound server's null sink, PulseAudio's and then
# PipeWire's, each server private (tests/pulse/) and at normal priority,
# first idle and then with two busy loops per core at nice 0: click to the
# first voiced sample at the server, the run's first click and the first
# click after a new window appears, the window thread's time in a click,
# the recorder's reference stream and paplay as yardsticks, cut-offs, and
# under load the gaps in a long steady tone (made with sox), TONE_RUNS
# times; idle, also a click with a 1 MB text, a 200 MB file and what the
# process spends while nothing plays. On PipeWire the clicks again with the
# graph held at the quantum the engine's stream asks for. Prints the
# figures, each server and load under a "== SERVER, LOAD ==" line.
#
# PulseAudio plays to a null sink of the benchmark's own, without rewinds:
# what such a sink has mixed is final, so its monitor hands on exactly what
# it plays (bench/monitor_recorder.cpp).
#
# Usage: bench/sound_bench.sh [BUILD_DIR [CLICKS [TONE_SECONDS [TONE_RUNS [FIRST_CLICKS]]]]]
#        (default: build, 100, 60, 10, 10)
#        QUORVEL_BENCH_SERVERS names the servers (default "pulseaudio pipewire").
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
clicks=${2:-100}
seconds=${3:-60}
runs=${4:-10}
firsts=${5:-10}
servers=${QUORVEL_BENCH_SERVERS:-pulseaudio pipewire}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-sound-bench.XXXXXX")
running=""
cleanup() {
    case $running in
    pulseaudio) "$repo/tests/pulse/with_private_pulse.sh" --stop "$scratch/pulseaudio" || true ;;
    pipewire) "$repo/tests/pulse/with_private_pipewire.sh" --stop "$scratch/pipewire" || true ;;
    esac
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

tone=$scratch/tone.wav
# Like the recordings: 22 050 Hz, 16-bit mono, here half of full scale.
sox -n -r 22050 -b 16 -c 1 "$tone" synth "$seconds" sine 440 vol 0.5
# PulseAudio takes realtime priority for itself when it may, as root does.
printf 'high-priority = no\nrealtime-scheduling = no\n' >"$scratch/daemon.conf"

cmake --build "$build" --target quorvel_sound_bench bench_monitor_recorder quorvel_recordings >/dev/null
bench=$build/bench/quorvel_sound_bench
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
unset QUORVEL_PULSE_REALTIME PIPEWIRE_REMOTE

# Runs the benchmark's clicks, first clicks and, under load, the tone.
measure() {
    server=$1
    sink=$2
    for load in idle load; do
        flag=""
        [ "$load" = load ] && flag=--load
        echo "== $server, $load =="
        echo "load average before: $(cut -d ' ' -f 1-3 /proc/loadavg)"
        # shellcheck disable=SC2086
        "$bench" "$server" "$sink" clicks "$clicks" $flag
        i=0
        while [ "$i" -lt "$firsts" ]; do
            # shellcheck disable=SC2086
            "$bench" "$server" "$sink" first-click $flag
            i=$((i + 1))
        done
        if [ "$load" = load ]; then
            "$bench" "$server" "$sink" tone "$tone" "$seconds" "$runs" --load
        fi
    done
}

for server in $servers; do
    dir=$scratch/$server
    case $server in
    pulseaudio)
        PULSE_CONFIG=$scratch/daemon.conf "$repo/tests/pulse/with_private_pulse.sh" --start "$dir"
        running=pulseaudio
        export PULSE_SERVER="unix:$dir/native"
        sink=quorvel_bench_sink
        pactl load-module module-null-sink sink_name=$sink norewinds=1 >/dev/null
        pactl set-default-sink $sink
        measure pulseaudio $sink
        "$repo/tests/pulse/with_private_pulse.sh" --stop "$dir"
        ;;
    pipewire)
        "$repo/tests/pulse/with_private_pipewire.sh" --start "$dir"
        running=pipewire
        export PULSE_SERVER="unix:$dir/native" PIPEWIRE_RUNTIME_DIR="$dir/runtime"
        sink=quorvel_sink
        measure pipewire $sink
        for load in idle load; do
            flag=""
            [ "$load" = load ] && flag=--load
            echo "== pipewire, graph at 256 frames, $load =="
            # shellcheck disable=SC2086
            "$bench" pipewire $sink clicks "$clicks" $flag --recorder-latency 256/48000
        done
        "$repo/tests/pulse/with_private_pipewire.sh" --stop "$dir"
        unset PIPEWIRE_RUNTIME_DIR
        ;;
    *)
        echo "sound_bench: no such server: $server" >&2
        exit 2
        ;;
    esac
    running=""
    unset PULSE_SERVER
done
