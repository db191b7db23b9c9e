#!/bin/sh
# Sets up a fresh Debian 12 machine (as root), builds Quorvel and runs the
# whole test suite.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
ctest --preset default
