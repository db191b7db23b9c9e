#!/bin/sh
# Installs the Debian package into a throw-away root with dpkg --root and
# inspects it: it holds exactly what `cmake --install` of the tree it was
# built from puts under /usr, plus its copyright and changelog, and no other
# program (no test, no benchmark); its dependencies name what the program
# loads, also what it opens with dlopen; /usr/bin/quorvel resolves to the
# program. Then it purges the package and shows that the root is as before.
#   tests/package/deb_in_root.sh DEB BUILD_DIR
# (scripts/build_deb.sh prints both; run as root.)
set -eu
deb=$(readlink -f "$1")
build=$(readlink -f "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# dpkg wants ldconfig and start-stop-daemon on PATH, even for a root of its own.
PATH=/usr/sbin:/usr/bin:/sbin:/bin
export PATH

# The file list: names only, links included, directories left out.
listing() { (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./|/|' | LC_ALL=C sort); }

# What the package must hold: the build tree installed to /usr.
DESTDIR="$work/staged" cmake --install "$build" --prefix /usr >/dev/null
# debhelper compresses manual pages.
listing "$work/staged" | sed 's|^/usr/share/man/.*|&.gz|' >"$work/expected"
# What every Debian package holds of its own.
for f in /usr/share/doc/quorvel/changelog.Debian.gz /usr/share/doc/quorvel/copyright /usr/share/lintian/overrides/quorvel; do
    echo "$f"
done >>"$work/expected"
LC_ALL=C sort -o "$work/expected" "$work/expected"
[ "$(grep -c '^/usr/lib/quorvel/W[EP][0-9_]*\.wav$' "$work/expected")" -eq 128 ] ||
    fail "the build tree does not install 128 recordings"

root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
# dpkg's own bookkeeping files (locks, triggers, database format) are made
# on its first run; made here, they are part of the root as it was.
dpkg --root="$root" --configure --pending
# The tree, without dpkg's backup copies of its database.
tree() { (cd "$root" && find . | LC_ALL=C sort) | grep -v '^\./var/lib/dpkg/[^/]*-old$'; }
tree >"$work/before"

# Its dependencies are not in this root; what they are is checked below.
dpkg --root="$root" --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i"; }
dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}\n' quorvel | grep -qx 'install ok installed' ||
    fail "the package is not installed in the throw-away root"

# The files: exactly the install's, each a regular file or link under /usr.
listing "$root" | grep -v '^/var/lib/dpkg/' >"$work/installed"
if ! cmp -s "$work/expected" "$work/installed"; then
    diff "$work/expected" "$work/installed" >&2 || true
    fail "the package's files differ from the install (- install only, + package only)"
fi
echo "$(wc -l <"$work/installed") files, as cmake --install puts them under /usr"
# The one program: every ELF file of the package, after debhelper's
# stripping, is the program itself.
elves=$(while read -r f; do
    if [ ! -L "$root$f" ] && [ "$(head -c4 "$root$f" | od -An -c | tr -d ' ')" = '177ELF' ]; then
        echo "$f"
    fi
done <"$work/installed")
[ "$elves" = /usr/lib/quorvel/quorvel ] || fail "programs in the package: $elves"

# The link in bin/ leads to the program, as the installed tree says.
[ -L "$root/usr/bin/quorvel" ] || fail "/usr/bin/quorvel is not a link"
[ "$(readlink -f "$root/usr/bin/quorvel")" = "$(readlink -f "$root/usr/lib/quorvel/quorvel")" ] ||
    fail "/usr/bin/quorvel points to $(readlink "$root/usr/bin/quorvel")"
[ -x "$root/usr/lib/quorvel/quorvel" ] || fail "the program is not executable"
dpkg-query --admindir="$root/var/lib/dpkg" -S /usr/bin/quorvel | grep -q '^quorvel: ' ||
    fail "dpkg does not know /usr/bin/quorvel as the package's"

# Dependencies: the libraries the program links, as dpkg-shlibdeps found
# them, and libsndfile, libpulse and SDL2, which it opens with dlopen; none
# of the build's tools. Qt's Wayland platform, which Qt loads as a plugin,
# is recommended only: without it Qt draws through X11.
depends=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Depends}' quorvel)
echo "Depends: $depends"
names=$(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | sed '/^$/d')
for needed in libsndfile1 libpulse0 libsdl2-2.0-0 libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6; do
    echo "$names" | grep -qx "$needed" || fail "no dependency on $needed"
done
for tool in espeak-ng fonts-wine python3 python3-fonttools cmake; do
    echo "$names" | grep -qx "$tool" && fail "a build tool is a dependency: $tool"
done
echo "$names" | grep -- '-dev$' && fail "a development package is a dependency"
echo "$names" | grep -qx qt6-wayland && fail "qt6-wayland is a dependency, not a recommendation"
recommends=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Recommends}' quorvel)
echo "Recommends: $recommends"
[ "$recommends" = qt6-wayland ] || fail "the package recommends $recommends, not qt6-wayland"
# The faces are made from fonts-wine: the package was built using the
# source of the fonts-wine installed here, which built it (the field spelt
# out again here, as an independent oracle).
built_using=$(dpkg-deb -f "$deb" Built-Using)
echo "Built-Using: $built_using"
[ "$built_using" = "$(dpkg-query -W -f='${source:Package} (= ${source:Version})' fonts-wine)" ] ||
    fail "Built-Using is not the installed fonts-wine's source"
# The sound libraries, which the program opens by name: each comes from a
# package it depends on.
for pattern in 'libsndfile\.so\.[0-9]*' 'libpulse\.so\.[0-9]*' 'libSDL2-[0-9.]*\.so\.[0-9]*'; do
    soname=$(grep -ao "$pattern" "$root/usr/lib/quorvel/quorvel" | head -n1)
    [ -n "$soname" ] || fail "the program names no library like $pattern"
    owner=$(dpkg-query -S "*/$soname" 2>/dev/null | cut -d: -f1 | head -n1)
    [ -n "$owner" ] || fail "no installed package holds $soname"
    echo "$names" | grep -qx "$owner" || fail "$soname comes from $owner, which is not a dependency"
done

# Purged, the package leaves nothing behind: the root holds what it held.
dpkg --root="$root" --purge quorvel >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg --purge"; }
tree >"$work/after"
if ! cmp -s "$work/before" "$work/after"; then
    diff "$work/before" "$work/after" >&2 || true
    fail "the purge left something behind"
fi
dpkg-query --admindir="$root/var/lib/dpkg" -W quorvel >/dev/null 2>&1 && fail "dpkg still lists the package"
echo "installed, inspected and purged without a trace"
