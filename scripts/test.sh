#!/bin/sh
# Sets up a fresh Debian 12 machine (as root) with all that the tests and CI
# use (scripts/packages-run.txt and scripts/packages-test.txt), builds
# Quorvel with its tests and benchmarks, and runs the whole test suite.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh test
scripts/build.sh
ctest --preset default
