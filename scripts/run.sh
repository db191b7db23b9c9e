#!/bin/sh
# Sets up a fresh Debian 12 machine (as root), builds Quorvel and starts it.
# Only what building and running need is installed and only what the
# program reads is built (the executable, its faces and its recordings);
# scripts/test.sh installs and builds the rest as well.
# dpkg unpacks and sets up one package at a time, so the compiles and the
# recordings run while the packages nothing is compiled against are
# installed (scripts/packages-run.txt, bench/README.md); the faces, which
# fontTools of that list makes, are built after it.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh build
. scripts/configure.sh
configure_default
echo "Installing the rest of scripts/packages-run.txt beside the build (build/setup-run.log)"
scripts/setup.sh run >build/setup-run.log 2>&1 &
setup=$!
built=0
cmake --build --preset default --target quorvel quorvel_recordings -- -j"$(nproc)" || built=$?
installed=0
wait "$setup" || installed=$?
if [ "$installed" -ne 0 ]; then
    cat build/setup-run.log >&2
    exit "$installed"
fi
[ "$built" -eq 0 ] || exit "$built"
cmake --build --preset default --target quorvel_fonts -- -j"$(nproc)"
show_configure_warnings
exec build/quorvel
