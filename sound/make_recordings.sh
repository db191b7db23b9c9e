#!/bin/sh
# Usage: make_recordings.sh LIST DIRECTORY [ESPEAK [SOX]]
# Speaks every line of LIST ("file<TAB>voice<TAB>text", as printed by
# quorvel_dump_catalogue) into DIRECTORY/file with espeak-ng, as many at a
# time as there are processors. Each file is written beside its final name
# and renamed, so an interrupted build leaves no half-written recording.
#
# espeak-ng starts a sentence with up to 50 ms of silence, which a learner
# hears as a late answer to the click. With sox, each new recording is cut
# to begin 1 ms before its first sample above -40 dBFS (a hundredth of full
# scale); its end stays as spoken. sox's own "silence" effect is not used:
# it judges a 20 ms running RMS, and on WP4_3.wav it cut 7.8 ms past the
# first loud sample, into the voice. Only what this script has just spoken
# is trimmed, never a file already in DIRECTORY.
set -eu

list=$1
directory=$2
espeak=${3:-espeak-ng}
sox=${4:-}
jobs=$(nproc 2>/dev/null || echo 4)
export directory espeak sox

# -w rather than --stdout: the latter leaves placeholder sizes in the header.
# The text goes in on stdin, so quotes, "$" and a leading "-" are just text.
tr '\n' '\0' <"$list" | xargs -0 -P "$jobs" -n 1 sh -c '
    set -eu
    tab=$(printf "\t")
    file=${1%%"$tab"*}
    rest=${1#*"$tab"}
    voice=${rest%%"$tab"*}
    text=${rest#*"$tab"}
    part=$directory/$file.part
    printf "%s\n" "$text" | "$espeak" -v "$voice" --stdin -w "$part"
    if [ -n "$sox" ]; then
        # sox prints the samples as text, scaled to -1..1: the time of the
        # first one louder than 0.01 is where the voice begins.
        onset=$("$sox" "$part" -t dat - | awk "NR > 2 { v = \$2 < 0 ? -\$2 : \$2; if (v > 0.01) { print \$1; exit } }")
        start=$(awk -v t="${onset:-0}" "BEGIN { s = t - 0.001; printf \"%.6f\", (s > 0 ? s : 0) }")
        "$sox" "$part" -t wav "$part.trim" trim "$start"
        mv -f "$part.trim" "$part"
    fi
    mv -f "$part" "$directory/$file"
' sh
