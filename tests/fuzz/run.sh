#!/bin/sh
# A bounded fuzz run over the classic wave-file call, with AddressSanitizer,
# UBSan and leak detection: the 128 recordings of a build, the small broken
# files of the sound device's test and the inputs kept in
# tests/fuzz/found/ as seeds, SECONDS seconds in all, at most a second an
# input. A crash, a hang or a leak fails it and leaves the input in
# the scratch directory it names.
#   tests/fuzz/run.sh FUZZ_BUILD_DIR BUILD_DIR [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
fuzzer="$1/tests/fuzz/quorvel_play_fuzzer"
build=$(cd "$2" && pwd)
seconds=${3:-60}
work=$(mktemp -d)

mkdir "$work/corpus" "$work/seeds" "$work/test-files" "$work/artifacts"
cp "$build"/W[EP]*.wav "$work/seeds/"
"$build/tests/test_sound_device" --write-test-files "$work/test-files"
# The 200 MB file, the pipe and the folder are for the test alone.
find "$work/test-files" -maxdepth 1 -type f -name '*.wav' -size -1024k -exec cp {} "$work/seeds/" \;
[ "$(ls "$work/seeds" | wc -l)" -ge 128 ] || { echo "no seeds" >&2; exit 1; }

found=""
[ -d "$here/found" ] && found="$here/found"
status=0
ASAN_OPTIONS=detect_leaks=1 "$fuzzer" -max_total_time="$seconds" -timeout=1 -detect_leaks=1 -rss_limit_mb=2048 \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1 \
    "$work/corpus" "$work/seeds" $found || status=$?
if [ "$status" -ne 0 ]; then
    echo "FAIL: the fuzz run found an input; kept in $work/artifacts" >&2
    exit "$status"
fi
rm -rf "$work"
