#!/bin/sh
# Sets up a fresh Debian 12 machine (as root), builds Quorvel and starts it.
# Only what building and running need is installed (scripts/packages-run.txt)
# and only what the program reads is built (the executable, its faces and
# its recordings); scripts/test.sh installs and builds the rest as well.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh run
. scripts/configure.sh
configure_default
cmake --build --preset default --target quorvel quorvel_fonts quorvel_recordings -- -j"$(nproc)"
show_configure_warnings
exec build/quorvel
