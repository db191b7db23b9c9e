#!/bin/sh
# Configures and builds the default preset: the executable, its fonts and
# its recordings, side by side in build/, with the tests and benchmarks.
# What CMake warns of while configuring (a missing sox, say) is repeated
# after the build, where it is not lost among the build's own lines.
set -eu
cd "$(dirname "$0")/.."
. scripts/configure.sh
configure_default
cmake --build --preset default -- -j"$(nproc)"
show_configure_warnings
