#!/bin/sh
# Usage: make_recordings.sh LIST DIRECTORY ESPEAK [SOX [TEXT2WAVE]]
# Speaks the lines of LIST ("file<TAB>voice<TAB>text", as printed by
# quorvel_dump_catalogue) into DIRECTORY/file, as many at a time as there
# are processors. A voice is "espeak-ng:NAME" (spoken by ESPEAK) or
# "festival:NAME" (spoken by festival's TEXT2WAVE, default text2wave).
#
# Only what is missing or has changed is spoken. Beside each file it spoke
# the script keeps FILE.spoken: a hash of the voice and text it spoke, and a
# hash of the content it wrote. A file whose record matches its line is up to
# date. A file without a record, or whose content is no longer what the
# script wrote, is someone else's (a real recording copied in): it is never
# overwritten, and the script names such files once, at its end.
#
# Each file is written beside its final name and renamed, so an interrupted
# build leaves no half-written recording.
#
# The synthesisers start a sentence with silence (espeak-ng up to 50 ms,
# festival's HTS voice about 250 ms), which a learner hears as a late answer
# to the click. With sox, each new recording is cut to begin 1 ms before its
# first sample above -40 dBFS (a hundredth of full scale); its end stays as
# spoken. sox's own "silence" effect is not used: it judges a 20 ms running
# RMS, and on WP4_3.wav it cut 7.8 ms past the first loud sample, into the
# voice. Only what this script has just spoken is trimmed.
set -eu

list=$1
directory=$2
espeak=${3:-espeak-ng}
sox=${4:-}
text2wave=${5:-text2wave}
jobs=$(nproc 2>/dev/null || echo 4)
kept=$directory/.recordings-kept.$$
: >"$kept"
trap 'rm -f "$kept"' EXIT
export directory espeak sox text2wave kept

# The text goes in on stdin, so quotes, "$" and a leading "-" are just text.
tr '\n' '\0' <"$list" | xargs -0 -P "$jobs" -n 1 sh -c '
    set -eu
    tab=$(printf "\t")
    file=${1%%"$tab"*}
    rest=${1#*"$tab"}
    voice=${rest%%"$tab"*}
    text=${rest#*"$tab"}
    target=$directory/$file
    record=$target.spoken
    wanted=$(printf "%s\t%s\n" "$voice" "$text" | sha256sum | cut -d " " -f 1)

    if [ -e "$target" ] || [ -L "$target" ]; then
        spoken= content=
        [ -f "$record" ] && read -r spoken content <"$record"
        if [ -z "$content" ] || [ "$(sha256sum <"$target" | cut -d " " -f 1)" != "$content" ]; then
            printf "%s\n" "$file" >>"$kept"
            exit 0
        fi
        [ "$spoken" = "$wanted" ] && exit 0
    fi

    part=$target.part
    case $voice in
        espeak-ng:*)
            # -w rather than --stdout: the latter leaves placeholder sizes in the header.
            printf "%s\n" "$text" | "$espeak" -v "${voice#espeak-ng:}" --stdin -w "$part" ;;
        festival:*)
            # 22050 Hz like espeak-ng: the HTS voice speaks at 32 kHz, which
            # makes the files half as large again for no audible gain.
            printf "%s\n" "$text" | "$text2wave" -eval "(voice_${voice#festival:})" -F 22050 -o "$part" ;;
        *)
            echo "make_recordings.sh: $file: unknown voice \"$voice\"" >&2
            exit 255 ;;
    esac
    if [ -n "$sox" ]; then
        # sox prints the samples as text, scaled to -1..1: the time of the
        # first one louder than 0.01 is where the voice begins.
        onset=$("$sox" "$part" -t dat - | awk "NR > 2 { v = \$2 < 0 ? -\$2 : \$2; if (v > 0.01) { print \$1; exit } }")
        start=$(awk -v t="${onset:-0}" "BEGIN { s = t - 0.001; printf \"%.6f\", (s > 0 ? s : 0) }")
        "$sox" "$part" -t wav "$part.trim" trim "$start"
        mv -f "$part.trim" "$part"
    fi
    printf "%s %s\n" "$wanted" "$(sha256sum <"$part" | cut -d " " -f 1)" >"$record.part"
    mv -f "$part" "$target"
    mv -f "$record.part" "$record"
' sh

if [ -s "$kept" ]; then
    echo "Kept $(wc -l <"$kept") recording(s) in $directory that the build did not make, as they are:" \
        "$(sort "$kept" | tr '\n' ' ')(delete one to have it spoken again)"
fi
