#!/bin/sh
# The "Say it" buttons through a PulseAudio null sink: click to first
# non-silent sample at the server, the UI thread's time in a click, and the
# lookup of a 1 MB typed text; then, with one busy loop per core, the gaps
# in a long steady tone (made with sox), TONE_RUNS times; last, what the
# process spends while nothing plays. Prints the figures. With
# QUORVEL_PULSE_REALTIME=1 the server runs at realtime priority, as a
# desktop's does (tests/pulse/with_private_pulse.sh).
#
# Usage: bench/sound_bench.sh [BUILD_DIR [ROUNDS [TONE_SECONDS [TONE_RUNS]]]]
#        (default: build, 20, 20, 1)
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
rounds=${2:-20}
seconds=${3:-20}
runs=${4:-1}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-tone.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
tone=$scratch/tone.wav
# Like the recordings: 22 050 Hz, 16-bit mono, here half of full scale.
sox -n -r 22050 -b 16 -c 1 "$tone" synth "$seconds" sine 440 vol 0.5

cmake --build "$build" --target quorvel_sound_bench quorvel_recordings >/dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
    "$repo/tests/pulse/with_private_pulse.sh" "$build/bench/quorvel_sound_bench" "$rounds" "$tone" "$seconds" "$runs"
