#!/bin/sh
# Installs the Debian 12 packages that Quorvel needs, only those that are
# missing. Run as root.
#   scripts/setup.sh build  what configuring and compiling need
#   scripts/setup.sh run    that and what the faces and running need (scripts/run.sh)
#   scripts/setup.sh        that and what the tests and CI need (scripts/test.sh)
# The lists are scripts/packages-build.txt, scripts/packages-run.txt and
# scripts/packages-test.txt.
set -eu
here=$(dirname "$0")
case "${1:-test}" in
    build) lists="$here/packages-build.txt" ;;
    run) lists="$here/packages-build.txt $here/packages-run.txt" ;;
    test) lists="$here/packages-build.txt $here/packages-run.txt $here/packages-test.txt" ;;
    *) echo "usage: scripts/setup.sh [build|run|test]" >&2; exit 2 ;;
esac

# shellcheck disable=SC2086
packages=$(sed 's/#.*//' $lists)

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # dpkg's unsafe-io leaves out the sync after each unpacked file, much of
    # a fresh machine's install time (bench/README.md); a crash during the
    # install itself can then leave files of the packages being installed
    # empty, which apt-get install --reinstall mends.
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends -o Dpkg::Options::=--force-unsafe-io $missing
fi
