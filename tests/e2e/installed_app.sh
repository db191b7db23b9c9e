#!/bin/sh
# Installs the built tree into a fresh prefix whose path holds spaces and
# Polish letters, checks what a desktop needs of it, then starts the
# installed program through its bin/ link under Xvfb, clicks HOUSING and
# the Polish speech button, and listens to what SDL plays (its disk driver
# writes the mixed sound to a file). Then it does so again after renaming
# the installed directory to a name that holds a backslash.
#   tests/e2e/installed_app.sh BUILD_DIR
set -eu
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d)
app=""
xvfb_pid=""
trap 'kill $app 2>/dev/null || true; end_session; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$repo/scripts/xsession.sh"

prefix="$work/Moje programy/zażółć gęślą"
cmake --install "$build" --prefix "$prefix" >/dev/null

# The manifest names everything installed, links included: an uninstall by
# it leaves nothing behind.
find "$prefix" ! -type d | sort >"$work/installed"
sort "$build/install_manifest.txt" >"$work/manifest"
cmp -s "$work/installed" "$work/manifest" ||
    fail "install_manifest.txt and the installed files differ: $(diff "$work/manifest" "$work/installed" | grep '^[<>]')"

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
# 48 and 256 px drawn at their size, not the hand-drawn 16 and 32 px
# pixels enlarged: the United States flag's 13 stripes, red first, each
# whole across the row through its middle, and at 256 px the canton's 50
# stars in rows of six and five. The layout is the 32 px icon's grid.
/usr/bin/python3 - "$prefix/share/icons/hicolor" <<'PY' || fail "the 48 and 256 px icons are not drawn at their size"
import subprocess, sys
for size in (48, 256):
    path = f"{sys.argv[1]}/{size}x{size}/apps/org.quorvel.Quorvel.png"
    rgba = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
    unit = size / 32
    def at(x, y):
        i = (int(y * unit) * size + int(x * unit)) * 4
        return tuple(rgba[i:i + 3])
    for stripe in range(11):  # those not hidden by the Polish flag
        want = (255, 0, 0) if stripe % 2 == 0 else (255, 255, 255)
        got = at(15.5, 4.5 + stripe)
        assert got == want, f"{size} px: stripe {stripe + 1} is {got}, not {want}"
    if size == 256:
        stars = [(1 + (column + 0.5) * 9 / 11, 4 + (row + 0.5) * 7 / 9)
                 for row in range(9) for column in range(row % 2, 11, 2)]
        assert len(stars) == 50
        for x, y in stars:
            assert at(x, y) == (255, 255, 255), f"no star at {x:.2f}, {y:.2f} of the 32 px grid"
        assert at(stars[0][0] + 9 / 11, stars[0][1]) == (0, 0, 128), "stars run into each other"
print("48 and 256 px icons: 13 stripes; 50 stars at 256 px")
PY
svg="$prefix/share/icons/hicolor/scalable/apps/org.quorvel.Quorvel.svg"
/usr/bin/python3 - "$svg" <<'PY' || fail "no scalable icon"
import sys, xml.etree.ElementTree as tree
root = tree.parse(sys.argv[1]).getroot()
assert root.tag == "{http://www.w3.org/2000/svg}svg" and root.get("viewBox") == "0 0 32 32", root.attrib
assert len(root) > 60, "the scalable icon draws too little"
PY
entry="$prefix/share/applications/org.quorvel.Quorvel.desktop"
desktop-file-validate "$entry" || fail "desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/org.quorvel.Quorvel.metainfo.xml" >/dev/null || fail "metainfo"

# The installed program, started through the link, finds its recordings.
# It sees a desktop session's environment (in_session), not the caller's.
start_xvfb 1

# looks_as_started: the real start-up, seen in the window's pixels after
# HOUSING: its classic look and its own face. Both oracles are typed in
# from the window's design, not read from the program: the classic 3D face
# (192,192,192) as the window's background, and 6.1's Polish drawn by the
# pixel face in whole pixels of its own colours only (no smoothing), the
# capitals from row 141, the descenders down to row 151. Qt's own palette
# or a fallback face each fail it.
looks_as_started() {
    # Text2's inside, within its 2-pixel sunken edge.
    read_form1
    inside=$(printf '%s\n' "$form1_dump" | awk -F'\t' '$1 == "control" && $2 == "Text2" { print $5 - 4 "x" $6 - 4 "+" $3 + 2 "+" $4 + 2 }')
    # A window just mapped may not have been painted yet.
    for _ in $(seq 20); do
        import -window "$main_window" "$work/shown.png"
        background=$(convert "$work/shown.png" -crop 1x1+4+84 +repage -format '%[pixel:p{0,0}]' info:)
        if [ "$background" = "srgb(192,192,192)" ] || [ "$background" = "silver" ]; then
            convert "$work/shown.png" -crop "$inside" +repage txt:- | /usr/bin/python3 -c '
import re, sys
top = int(sys.argv[1].split("+")[2])
colours, rows = set(), set()
for line in sys.stdin:
    m = re.match(r"(\d+),(\d+): \((\d+),(\d+),(\d+)", line)
    if m:
        x, y, *rgb = map(int, m.groups())
        if tuple(rgb) != (255, 255, 255):
            colours.add(tuple(rgb))
            rows.add(top + y)
ok = rows and min(rows) == 141 and max(rows) == 151 and len(colours) <= 3
print(f"Text2: ink on rows {min(rows, default=0)} to {max(rows, default=0)} in {len(colours)} colours")
sys.exit(0 if ok else 1)' "$inside" >"$work/text2" && return 0
        fi
        sleep 0.25
    done
    fail "not the program's own look: background $background; $(cat "$work/text2" 2>/dev/null || echo "Text2 not judged")"
}

# plays_polish_of_housing PREFIX: the program installed in PREFIX, started
# through its bin/ link, plays the Polish of 6.1 and nothing else.
plays_polish_of_housing() {
    rm -f "$work/played.raw"
    in_session SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/played.raw" \
        "$1/bin/quorvel" >"$work/stdout" 2>"$work/stderr" &
    app=$!
    wait_window || {
        kill -0 "$app" 2>/dev/null && state="still running" || state="not running"
        fail "no window (the program is $state): $(cat "$work/stderr")"
    }
    click_button Command6e 1
    looks_as_started
    click_button Command102 1
    # SDL's disk driver writes at about the speed of playing, slower on a busy
    # machine, and the device is closed once the sentence has ended: wait
    # until loud samples have been written and the file has stopped growing
    # for half a second. A sample is loud above this, here and where the
    # sound is judged below.
    loud_sample=600
    heard_loud() {
        /usr/bin/python3 - "$work/played.raw" "$loud_sample" <<'PY'
import array, sys
data = open(sys.argv[1], "rb").read()
samples = array.array("h", data[: len(data) // 2 * 2])
sys.exit(0 if any(abs(s) > int(sys.argv[2]) for s in samples) else 1)
PY
    }
    last_size=-1
    for _ in $(seq 60); do
        sleep 0.5
        size=$(stat -c %s "$work/played.raw" 2>/dev/null || echo 0)
        [ "$size" -eq "$last_size" ] && heard_loud && break
        last_size=$size
    done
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
    # What was heard must be WP6.wav, the Polish of 6.1, and not its English:
    # the loud span of the capture (44.1 kHz stereo) lasts as long as that
    # file's loud span, and the English recording's is clearly different.
    /usr/bin/python3 - "$work/played.raw" "$1/lib/quorvel/WP6.wav" "$1/lib/quorvel/WE6.wav" "$loud_sample" <<'PY' || fail "the recording of 6.1's Polish was not what was heard"
import array, sys, wave

def loud_span(samples, rate, channels):
    loud = [i for i, s in enumerate(samples) if abs(s) > int(sys.argv[4])]
    return (loud[-1] - loud[0]) / rate / channels if loud else 0.0

def file_span(path):
    with wave.open(path) as w:
        samples = array.array("h", w.readframes(w.getnframes()))
        return loud_span(samples, w.getframerate(), w.getnchannels())

heard = loud_span(array.array("h", open(sys.argv[1], "rb").read()), 44100, 2)
polish, english = file_span(sys.argv[2]), file_span(sys.argv[3])
print(f"heard {heard:.2f} s of sound; WP6.wav {polish:.2f} s, WE6.wav {english:.2f} s")
assert abs(polish - english) > 0.3, "the two recordings are too alike to tell apart"
sys.exit(0 if abs(heard - polish) < 0.15 else 1)
PY
}

# Started as a desktop starts it from its menu: the entry's own Exec line,
# field codes dropped, the installed bin/ on the PATH, and a window whose
# WM_CLASS is what the entry names as its StartupWMClass, by which an X11
# task bar matches the window to its launcher.
exec_line=$(sed -n 's/^Exec=//p' "$entry" | sed 's/ *%[fFuUdDnNickvm]//g')
[ -n "$exec_line" ] || fail "the desktop entry has no Exec line"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$wm_class" ] || fail "the desktop entry names no StartupWMClass"
# shellcheck disable=SC2086
PATH="$prefix/bin:$PATH" in_session sh -c "exec $exec_line" >"$work/stdout" 2>"$work/stderr" &
app=$!
wait_window || fail "no window from the desktop entry's Exec=$exec_line: $(cat "$work/stderr")"
shown_class=$(/usr/bin/python3 -c '
import sys
from Xlib import display
print(display.Display().create_resource_object("window", int(sys.argv[1])).get_wm_class()[1])' "$main_window")
[ "$shown_class" = "$wm_class" ] || fail "the window's WM_CLASS is $shown_class, the entry's StartupWMClass $wm_class"
kill "$app"; wait "$app" 2>/dev/null || true; app=""
echo "started from the desktop entry (Exec=$exec_line), WM_CLASS $shown_class as its StartupWMClass"

plays_polish_of_housing "$prefix"
echo "installed program found and played its recording"

# A name with a backslash, which Linux allows; the bin/ link is relative,
# so it still resolves. CMake cannot install into such a prefix itself.
renamed="$work/Moje programy/zażółć\\gęślą"
mv "$prefix" "$renamed"
plays_polish_of_housing "$renamed"
echo "and so it did from a directory whose name holds a backslash"

# The wave files that once killed the program at the Polish click (256
# channels and its multiples, which SDL counts as none; 256 channels as
# AIFF; a chunk of odd length followed, where a reader that ignores the pad
# byte looks, by a format of no channels), each put in the place of 6.1's
# Polish recording: the installed program plays or refuses it, and goes on.
for broken in channels_256.wav channels_8704.wav channels_256_aiff.wav odd_chunk_then_unpadded_zero_channels.wav; do
    cp "$repo/tests/fuzz/found/$broken" "$renamed/lib/quorvel/WP6.wav"
    in_session SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$renamed/bin/quorvel" >"$work/stdout" 2>"$work/stderr" &
    app=$!
    wait_window || fail "no window: $(cat "$work/stderr")"
    click_button Command6e 1
    click_button Command102 1
    click_button Command102 1
    sleep 0.5
    kill -0 "$app" 2>/dev/null || fail "the program died when 6.1's Polish recording was $broken: $(cat "$work/stderr")"
    kill "$app"; wait "$app" 2>/dev/null || true; app=""
done
echo "and survived every wave file that once crashed it"
