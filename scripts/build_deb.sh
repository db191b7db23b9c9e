#!/bin/sh
# Builds the Debian source package (format 3.0 (quilt)) and the binary
# package from it with debhelper (the plain CMake build with the default
# generator, a few quick suites run in it), all in build-deb/, so the tree
# itself stays as it is; then checks both with lintian, which must report
# no error and no warning.
#   scripts/build_deb.sh [-jN]     (default: one job per processor)
# Leaves in build-deb/ the upstream tarball quorvel_UPSTREAM.orig.tar.gz,
# the source package quorvel_VERSION.dsc with its debian.tar.xz,
# quorvel_VERSION_ARCH.deb, and the build tree it came from in
# quorvel-UPSTREAM/obj-*. DEB_BUILD_OPTIONS (nocheck, say) is passed on.
set -eu
cd "$(dirname "$0")/.."
jobs=${1:--j$(nproc)}

version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
out=build-deb
src=$out/quorvel-$upstream
orig=$out/quorvel_$upstream.orig.tar.gz
rm -rf "$out"
mkdir -p "$out"

# The files of the checkout as they are now, committed or not, without
# ignored ones (build trees); outside git, everything but the build trees.
# NUL-separated, in a fixed order.
files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z --cached --others --exclude-standard |
            xargs -0 sh -c 'for f; do [ -e "$f" ] || [ -L "$f" ] && printf "%s\0" "$f"; done' sh
    else
        find . \( -path ./build -o -path './build-*' -o -path ./.git \) -prune -o \( -type f -o -type l \) -print0 |
            sed -z 's|^\./||'
    fi | LC_ALL=C sort -z
}

# The upstream tarball: every file but debian/, the same bytes for the
# same files wherever and whenever it is made. Names in a fixed order,
# each file's time the changelog entry's, no owner or umask of the maker's,
# and no name or time in gzip's header.
timestamp=$(dpkg-parsechangelog -S Timestamp)
files | grep -zv '^debian/' |
    tar --null -T - --no-recursion --format=gnu --mtime="@$timestamp" \
        --owner=0 --group=0 --numeric-owner --mode='u+rw,go=rX' \
        --transform="s|^|quorvel-$upstream/|" -cf - |
    gzip -9n >"$orig"

# The source tree to build: the tarball unpacked, with debian/ beside it.
tar -C "$out" -xzf "$orig"
files | grep -z '^debian/' | tar --null -T - --no-recursion -cf - | tar -C "$src" -xf -

# Source and binary packages, unsigned.
(cd "$src" && dpkg-buildpackage -us -uc "$jobs")

changes=$(ls "$out"/quorvel_"$version"_*.changes)
echo "lintian $changes:"
lintian --fail-on error,warning --display-info "$changes"
echo "built $(ls "$out"/quorvel_"$version".dsc) and $(ls "$out"/quorvel_"$version"_*.deb)"
