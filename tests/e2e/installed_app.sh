#!/bin/sh
# Installs the built tree into a fresh prefix whose path holds spaces and
# Polish letters, checks what a desktop needs of it, then starts the
# installed program through its bin/ link under Xvfb, clicks HOUSING and
# the Polish speech button, and listens to what SDL plays (its disk driver
# writes the mixed sound to a file).
#   tests/e2e/installed_app.sh BUILD_DIR
set -eu
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d)
app=""
xvfb_pid=""
trap 'kill $app $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/Moje programy/zażółć gęślą"
cmake --install "$build" --prefix "$prefix" >/dev/null

# Layout: one directory of the program's own, reached through bin/.
[ -L "$prefix/bin/quorvel" ] || fail "bin/quorvel is not a link"
[ "$(readlink -f "$prefix/bin/quorvel")" = "$(readlink -f "$prefix/lib/quorvel/quorvel")" ] || fail "bin/quorvel points elsewhere"
for f in QuorvelSans-Regular.ttf QuorvelSans-Bold.ttf QuorvelSans-LICENSE.txt WE1.wav WP12_6.wav WP6.wav; do
    [ -s "$prefix/lib/quorvel/$f" ] || fail "lib/quorvel/$f missing"
done
[ "$(ls "$prefix/lib/quorvel"/W[EP]*.wav | wc -l)" -eq 128 ] || fail "not 128 recordings"
for size in 16 32 48 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/org.quorvel.Quorvel.png"
    [ -s "$icon" ] || fail "no $size px icon"
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "the $size px icon has another size"
done
desktop-file-validate "$prefix/share/applications/org.quorvel.Quorvel.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/org.quorvel.Quorvel.metainfo.xml" >/dev/null || fail "metainfo"

# The installed program, started through the link, finds its recordings.
. "$repo/scripts/xsession.sh"
start_xvfb 1
# As in a desktop session, which gives every user a private runtime
# directory.
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR="$work/runtime" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/played.raw" \
    "$prefix/bin/quorvel" >"$work/stdout" 2>"$work/stderr" &
app=$!
wait_window
click_button Command6e 1
click_button Command102 1
sleep 1.5
# A signal ends it, as at the end of a session.
kill "$app"
for _ in $(seq 50); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app" 2>/dev/null && fail "the program did not end on SIGTERM"
app=""

[ -s "$work/stdout" ] && fail "the program wrote to stdout: $(cat "$work/stdout")"
[ -s "$work/stderr" ] && fail "the program wrote to stderr: $(cat "$work/stderr")"
[ -s "$work/played.raw" ] || fail "nothing was played"
/usr/bin/python3 - "$work/played.raw" <<'PY' || fail "the recording of 6.1 was not heard"
import array, sys
samples = array.array("h", open(sys.argv[1], "rb").read())
loud = sum(1 for s in samples if abs(s) > 1000)
print(f"{len(samples)} samples played, {loud} of them loud")
sys.exit(0 if loud > 1000 else 1)
PY
echo "installed program found and played its recording"
