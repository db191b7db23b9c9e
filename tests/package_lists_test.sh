#!/bin/sh
# The package lists of scripts/setup.sh: each package is named once, in
# one of the three lists, and is installed here, since scripts/test.sh
# installs all three before the suite runs (a misspelt or vanished name
# fails here, not on the next fresh machine); setup.sh refuses a list it
# does not know.
#   tests/package_lists_test.sh SOURCE_DIR
set -eu
src=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

names() { sed 's/#.*//' "$@" | tr -s ' \t' '\n\n' | sed '/^$/d'; }
build=$(names "$src/scripts/packages-build.txt")
run=$(names "$src/scripts/packages-build.txt" "$src/scripts/packages-run.txt")
all=$(names "$src/scripts/packages-build.txt" "$src/scripts/packages-run.txt" "$src/scripts/packages-test.txt")
[ -n "$build" ] || fail "scripts/packages-build.txt names no package"
[ "$(echo "$run" | wc -l)" -gt "$(echo "$build" | wc -l)" ] || fail "scripts/packages-run.txt names no package"
[ "$(echo "$all" | wc -l)" -gt "$(echo "$run" | wc -l)" ] || fail "scripts/packages-test.txt names no package"

twice=$(echo "$all" | sort | uniq -d)
[ -z "$twice" ] || fail "named more than once: $(echo $twice)"

for p in $all; do
    echo "$p" | grep -Eqx '[a-z0-9][a-z0-9.+-]+' || fail "not a Debian package name: $p"
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
        fail "$p is in the lists but not installed (scripts/setup.sh test installs it)"
done

if out=$(sh "$src/scripts/setup.sh" everything 2>&1); then
    fail "scripts/setup.sh took an unknown list"
fi
echo "$out" | grep -q '^usage: scripts/setup.sh \[build|run|test\]$' || fail "scripts/setup.sh said: $out"
echo "$(echo "$run" | wc -l) packages to build and run, $(echo "$all" | wc -l) in all, each named once and installed"
