#!/bin/sh
# Usage: make_recordings.sh LIST DIRECTORY ESPEAK [SOX [FESTIVAL]]
# Speaks the recording records of LIST, the catalogue as
# quorvel_dump_catalogue prints it ("recording<TAB>file<TAB>voice<TAB>text",
# a backslash, tab or line break in a field written as \\, \t or \n;
# other records are not read), into DIRECTORY/file, as many at a time as
# there are processors. A voice is "espeak-ng:NAME" (spoken by ESPEAK) or
# "festival:NAME" (spoken by FESTIVAL, default festival, through
# speak_festival.scm beside this script).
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
# RMS, which reaches the threshold only once the voice has begun, so it
# cuts into the first sound. Only what this script has just spoken is
# trimmed.
set -eu

# A field as written: printf's %b undoes exactly the dump's three escapes,
# since every other backslash is doubled. The x keeps a final line break,
# which a command substitution would drop.
unescape() {
    unescaped=$(printf "%bx" "$1")
    unescaped=${unescaped%x}
}

# One record: its fields, where its file goes, and the hash its record wants.
parse() {
    tab=$(printf "\t")
    rest=${1#recording"$tab"}
    unescape "${rest%%"$tab"*}"
    file=$unescaped
    rest=${rest#*"$tab"}
    unescape "${rest%%"$tab"*}"
    voice=$unescaped
    unescape "${rest#*"$tab"}"
    text=$unescaped
    target=$directory/$file
    record=$target.spoken
    part=$target.part
    wanted=$(printf "%s\t%s\n" "$voice" "$text" | sha256sum | cut -d " " -f 1)
}

# Trims the spoken part, then puts it and its record in place.
finish() {
    if [ -n "$sox" ]; then
        # sox prints the samples as text, scaled to -1..1: the time of the
        # first one louder than 0.01 is where the voice begins.
        onset=$("$sox" "$part" -t dat - | awk 'NR > 2 { v = $2 < 0 ? -$2 : $2; if (v > 0.01) { print $1; exit } }')
        start=$(awk -v t="${onset:-0}" 'BEGIN { s = t - 0.001; printf "%.6f", (s > 0 ? s : 0) }')
        "$sox" "$part" -t wav "$part.trim" trim "$start"
        mv -f "$part.trim" "$part"
    fi
    printf "%s %s\n" "$wanted" "$(sha256sum <"$part" | cut -d " " -f 1)" >"$record.part"
    mv -f "$part" "$target"
    mv -f "$record.part" "$record"
    rm -f "$part.txt"
}

case ${1-} in
--line)
    # Up to date, someone else's, spoken now (espeak-ng), or left to the
    # festival pass.
    parse "$2"
    if [ -e "$target" ] || [ -L "$target" ]; then
        spoken= content=
        [ -f "$record" ] && read -r spoken content <"$record"
        if [ -z "$content" ] || [ "$(sha256sum <"$target" | cut -d " " -f 1)" != "$content" ]; then
            printf "%s\n" "$file" >>"$kept"
            exit 0
        fi
        [ "$spoken" = "$wanted" ] && exit 0
    fi
    case $voice in
    espeak-ng:*)
        # -w rather than --stdout: the latter leaves placeholder sizes in the
        # header. The text goes in on stdin, so quotes, "$" and a leading "-"
        # are just text.
        printf "%s\n" "$text" | "$espeak" -v "${voice#espeak-ng:}" --stdin -w "$part"
        finish ;;
    festival:*)
        printf "%s\n" "$text" >"$part.txt"
        printf "%s\n" "$2" >>"$pending" ;;
    *)
        echo "make_recordings.sh: $file: unknown voice \"$voice\"" >&2
        exit 255 ;;
    esac
    exit 0 ;;
--finish)
    parse "$2"
    finish
    exit 0 ;;
esac

list=$1
directory=$2
espeak=${3:-espeak-ng}
sox=${4:-}
festival=${5:-festival}
script=$0
jobs=$(nproc 2>/dev/null || echo 4)
kept=$directory/.recordings-kept.$$
pending=$directory/.recordings-pending.$$
: >"$kept"
: >"$pending"
trap 'rm -f "$kept" "$pending"' EXIT
export directory espeak sox kept pending

awk -F "$(printf "\t")" '$1 == "recording"' "$list" | tr '\n' '\0' | xargs -0 -P "$jobs" -n 1 sh "$script" --line

if [ -s "$pending" ]; then
    # festival takes half a second to load a voice, longer than most
    # sentences take to speak: one festival per processor speaks its share.
    # 22050 Hz like espeak-ng: the HTS voice speaks at 32 kHz, which makes
    # the files half as large again for what speech has above 11 kHz.
    tab=$(printf "\t")
    # A record's fields: recording, file, voice, text. Voices and file names
    # hold no escapes.
    for voice in $(cut -f 3 "$pending" | sort -u); do
        count=$(awk -F "$tab" -v v="$voice" '$3 == v' "$pending" | wc -l)
        awk -F "$tab" -v v="$voice" -v d="$directory" '$3 == v { print d "/" $2 ".part" }' "$pending" | tr '\n' '\0' |
            xargs -0 -P "$jobs" -n $(((count + jobs - 1) / jobs)) \
                "$festival" --script "$(dirname "$script")/speak_festival.scm" "${voice#festival:}" 22050
    done
    tr '\n' '\0' <"$pending" | xargs -0 -P "$jobs" -n 1 sh "$script" --finish
fi

if [ -s "$kept" ]; then
    echo "Kept $(wc -l <"$kept") recording(s) in $directory that the build did not make, as they are:" \
        "$(sort "$kept" | tr '\n' ' ')(delete one to have it spoken again)"
fi
