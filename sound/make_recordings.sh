#!/bin/sh
# Usage: make_recordings.sh LIST DIRECTORY ESPEAK [SOX [FESTIVAL]]
# Speaks the recording records of LIST, the catalogue as
# quorvel_dump_catalogue prints it ("recording<TAB>file<TAB>voice<TAB>text",
# a backslash, tab or line break in a field written as \\, \t or \n;
# other records are not read), into DIRECTORY/file, as many at a time as
# the build runs jobs (see "The build's job count" below). A voice is
# "espeak-ng:NAME" (spoken by ESPEAK) or "festival:NAME" (spoken by
# FESTIVAL, default festival, through speak_festival.scm beside this
# script).
#
# Only what is missing or whose recipe has changed is spoken. Beside each
# file it spoke the script keeps FILE.spoken, one line of three hashes:
# what was spoken (sha256 of "VOICE<TAB>TEXT<LF>"), how it was made (sha256
# of the making below), and the content it wrote. The making is all else
# that shapes the file's bytes: for espeak-ng its version; for festival its
# version, the rate and the contents of speak_festival.scm; and the trim:
# sox's version and the trim rule, or that the file is not trimmed. So a
# new synthesiser, sox installed or gone, or an edit of the rule, the rate
# or speak_festival.scm speaks again exactly the files it shapes. A file
# whose record matches its line and its making is up to date. A file
# without a record, or whose content is no longer what the script wrote,
# is someone else's (a real recording copied in): it is never overwritten,
# and the script names such files once, at its end.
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

# The trim rule: an awk program over sox's samples as text, scaled to -1..1
# (after two header lines), that prints where the trimmed file begins: 1 ms
# before the first sample louder than 0.01, or at the start. It runs as
# written here and goes into the making of every trimmed file.
trim_rule='NR > 2 { v = $2 < 0 ? -$2 : $2; if (v > 0.01) { onset = $1; exit } }
END { s = onset - 0.001; printf "%.6f", (s > 0 ? s : 0) }'

# festival speaks at this rate. 22050 Hz like espeak-ng: the HTS voice
# speaks at 32 kHz, which makes the files half as large again for what
# speech has above 11 kHz.
rate=22050

# A field as written: printf's %b undoes exactly the dump's three escapes,
# since every other backslash is doubled. The x keeps a final line break,
# which a command substitution would drop.
unescape() {
    unescaped=$(printf "%bx" "$1")
    unescaped=${unescaped%x}
}

# One record: its fields, where its file goes, and the hashes its record
# wants.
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
    case $voice in
    espeak-ng:*) making=$espeak_making ;;
    festival:*) making=$festival_making ;;
    *) making= ;;
    esac
}

# Trims the spoken part, then puts it and its record in place.
finish() {
    if [ -n "$sox" ]; then
        start=$("$sox" "$part" -t dat - | awk "$trim_rule")
        "$sox" "$part" -t wav "$part.trim" trim "$start"
        mv -f "$part.trim" "$part"
    fi
    printf "%s %s %s\n" "$wanted" "$making" "$(sha256sum <"$part" | cut -d " " -f 1)" >"$record.part"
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
        spoken= made= content=
        [ -f "$record" ] && read -r spoken made content <"$record"
        # A record of two hashes was written before records held the
        # making: its second is the content, and the file is spoken anew.
        if [ -z "$content" ]; then
            content=$made made=
        fi
        if [ -z "$content" ] || [ "$(sha256sum <"$target" | cut -d " " -f 1)" != "$content" ]; then
            printf "%s\n" "$file" >>"$kept"
            exit 0
        fi
        if [ "$spoken" = "$wanted" ]; then
            [ "$made" = "$making" ] && exit 0
            printf "%s\n" "$file" >>"$remade"
        fi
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
festival_script=$(dirname "$script")/speak_festival.scm

# The build's job count. GNU make names it in MAKEFLAGS for every recipe
# (-jN since make 4.2; -j alone for no limit, taken as one a processor;
# nothing for one job), and MAKELEVEL says that make runs the script. The
# script takes that count, not the jobserver's tokens: CMake before 3.28
# cannot mark a custom command as a jobserver client, and make closes the
# jobserver's pipe to any other recipe, so the synthesisers may run beside
# the build's other jobs. Ninja (1.11) tells a command neither its -j nor a
# jobserver, and a job pool only limits how many of its commands run,
# telling none of them its depth; so a Ninja build gives its count as
# CMAKE_BUILD_PARALLEL_LEVEL, the variable from which cmake --build takes
# its own. Without either, one synthesiser a processor: Ninja's own default,
# and the script run by hand.
processors=$(nproc 2>/dev/null || echo 4)
jobs=
if [ -n "${MAKELEVEL+set}" ]; then
    jobs=1
    for word in ${MAKEFLAGS-}; do
        case $word in
        -j) jobs=$processors ;;
        -j0* | -j*[!0-9]*) ;;
        -j*) jobs=${word#-j} ;;
        esac
    done
elif [ -n "${CMAKE_BUILD_PARALLEL_LEVEL-}" ]; then
    case $CMAKE_BUILD_PARALLEL_LEVEL in
    *[!0-9]* | 0*) ;;
    *) jobs=$CMAKE_BUILD_PARALLEL_LEVEL ;;
    esac
fi
jobs=${jobs:-$processors}

# How each kind of file is made, as a hash: a new synthesiser or sox, or an
# edit of the rule, the rate or festival's script changes the files it
# shapes, and only those.
if [ -n "$sox" ]; then
    trim=$(printf "sox %s\ntrim %s" "$("$sox" --version)" "$trim_rule")
else
    trim=untrimmed
fi
espeak_making=$(printf "espeak-ng %s\n%s\n" "$("$espeak" --version)" "$trim" | sha256sum | cut -d " " -f 1)
festival_making=$(printf "festival %s\nrate %s\nscript %s\n%s\n" "$("$festival" --version 2>/dev/null || echo none)" \
    "$rate" "$(sha256sum <"$festival_script" | cut -d " " -f 1)" "$trim" | sha256sum | cut -d " " -f 1)

kept=$directory/.recordings-kept.$$
remade=$directory/.recordings-remade.$$
pending=$directory/.recordings-pending.$$
: >"$kept"
: >"$remade"
: >"$pending"
trap 'rm -f "$kept" "$remade" "$pending"' EXIT
export directory espeak sox kept remade pending trim_rule espeak_making festival_making

awk -F "$(printf "\t")" '$1 == "recording"' "$list" | tr '\n' '\0' | xargs -0 -P "$jobs" -n 1 sh "$script" --line

if [ -s "$pending" ]; then
    # festival takes half a second to load a voice, longer than most
    # sentences take to speak: one festival a job speaks its share.
    tab=$(printf "\t")
    # A record's fields: recording, file, voice, text. Voices and file names
    # hold no escapes.
    for voice in $(cut -f 3 "$pending" | sort -u); do
        count=$(awk -F "$tab" -v v="$voice" '$3 == v' "$pending" | wc -l)
        awk -F "$tab" -v v="$voice" -v d="$directory" '$3 == v { print d "/" $2 ".part" }' "$pending" | tr '\n' '\0' |
            xargs -0 -P "$jobs" -n $(((count + jobs - 1) / jobs)) \
                "$festival" --script "$festival_script" "${voice#festival:}" "$rate"
    done
    tr '\n' '\0' <"$pending" | xargs -0 -P "$jobs" -n 1 sh "$script" --finish
fi

if [ -s "$remade" ]; then
    echo "Spoke $(wc -l <"$remade") recording(s) in $directory again, as the way they are made changed" \
        "(a synthesiser, sox, the trim rule, the rate or speak_festival.scm)."
fi
if [ -s "$kept" ]; then
    echo "Kept $(wc -l <"$kept") recording(s) in $directory that the build did not make, as they are:" \
        "$(sort "$kept" | tr '\n' ' ')(delete one to have it spoken again)"
fi
