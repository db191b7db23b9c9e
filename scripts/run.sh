#!/bin/sh
# Sets up a fresh Debian 12 machine (as root), builds Quorvel and starts it.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec build/quorvel
