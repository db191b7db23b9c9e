#!/bin/sh
# Builds the Debian package with debhelper (the plain CMake build with the
# default generator, a few quick suites run in it) from a copy of the
# source tree in build-deb/, so the tree itself stays as it is, then checks
# it with lintian, which must report no error and no warning.
#   scripts/build_deb.sh [-jN]     (default: one job per processor)
# Leaves build-deb/quorvel_VERSION_ARCH.deb and the build tree it came from
# in build-deb/quorvel-VERSION/obj-*.
set -eu
cd "$(dirname "$0")/.."
jobs=${1:--j$(nproc)}

version=$(dpkg-parsechangelog -S Version)
out=build-deb
src=$out/quorvel-$version
rm -rf "$out"
mkdir -p "$src"
# The files of the checkout as they are now, committed or not, without
# ignored ones (build trees); outside git, everything but the build trees.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
        xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
        tar --null -T - -cf - | tar -C "$src" -xf -
else
    tar --exclude='./build' --exclude='./build-*' -cf - . | tar -C "$src" -xf -
fi

(cd "$src" && dpkg-buildpackage -us -uc -b "$jobs")

changes=$(ls "$out"/quorvel_"$version"_*.changes)
echo "lintian $changes:"
lintian --fail-on error,warning --display-info "$changes"
echo "built $(ls "$out"/quorvel_"$version"_*.deb)"
