#!/bin/sh
# Configures and builds the default preset: the executable, its fonts and
# its recordings, side by side in build/.
set -eu
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default -- -j"$(nproc)"
