#!/bin/sh
# The "Say it" buttons through a PulseAudio null sink: click to first
# non-silent sample at the server, the UI thread's time in a click, and the
# lookup of a 1 MB typed text. Prints the figures.
#
# Usage: bench/sound_bench.sh [BUILD_DIR [ROUNDS]]   (default: build, 20)
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
rounds=${2:-20}

cmake --build "$build" --target quorvel_sound_bench quorvel_recordings >/dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
    exec "$repo/tests/pulse/with_private_pulse.sh" "$build/bench/quorvel_sound_bench" "$rounds"
