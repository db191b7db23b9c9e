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
# that shapes the file's bytes: the synthesiser's version and the voice's
# own data (see "The voices' data" below); for festival also the rate and
# the contents of speak_festival.scm; and the trim: sox's version and the
# trim rule, or that the file is not trimmed. So a new synthesiser, a new
# version of a voice, sox installed or gone, or an edit of the rule, the
# rate or speak_festival.scm speaks again exactly the files it shapes. A file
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

tab=$(printf "\t")
newline='
'

# One record: its fields, where its file goes, and the hashes its record
# wants.
parse() {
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
    # makings holds a line "VOICE<TAB>MAKING" for each voice of the list.
    making=
    case $makings in
    *"$newline$voice$tab"*)
        making=${makings#*"$newline$voice$tab"}
        making=${making%%"$newline"*} ;;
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
# telling none of them its depth; so under Ninja the script reads the -j of
# the ninja that runs it, found through /proc as the first process above
# the script that is not a shell (Ninja runs each command through sh -c),
# and without -j Ninja's own default, which ninja -h names. cmake --build
# hands its --parallel or CMAKE_BUILD_PARALLEL_LEVEL to make or ninja as
# -j, so it is seen there. Without a build tool above it the script takes
# CMAKE_BUILD_PARALLEL_LEVEL, else one synthesiser a processor, as for the
# script run by hand.
processors=$(nproc 2>/dev/null || echo 4)

# is_count VALUE: whether VALUE is a job count, a whole number from 1 on.
is_count() {
    case $1 in
    "" | *[!0-9]* | 0*) return 1 ;;
    esac
}

# ninja_jobs: the job count of the ninja that runs the script, or nothing.
ninja_jobs() {
    pid=$PPID
    while [ "$pid" -gt 1 ] && read -r name 2>/dev/null <"/proc/$pid/comm"; do
        case $name in
        sh | dash | bash | busybox)
            # The parent's pid is the second field after the name, which
            # ends at the last ")" and may hold spaces of its own.
            read -r stat 2>/dev/null <"/proc/$pid/stat" || return 0
            set -- ${stat##*) }
            pid=$2 ;;
        ninja | ninja-build)
            # -j N, -jN or -j within a cluster of flags; the value of an
            # option that takes one is skipped.
            count=$(tr '\0' '\n' <"/proc/$pid/cmdline" | awk '
                NR == 1 || value { value = 0; if (wanted) { jobs = $0; wanted = 0 } next }
                $0 == "--" { exit }
                /^-[a-zA-Z]*j/ { sub(/^-[a-zA-Z]*j/, ""); if ($0 == "") wanted = value = 1; else jobs = $0; next }
                /^-[Cdfkltw]$/ { value = 1 }
                END { print (jobs == "" ? "default" : jobs) }')
            case $count in
            default) count=$("/proc/$pid/exe" -h 2>&1 | sed -n 's/^ *-j .*\[default=\([0-9][0-9]*\).*/\1/p') ;;
            0) count=$processors ;;
            esac
            if is_count "$count"; then
                printf "%s" "$count"
            fi
            return 0 ;;
        *) return 0 ;;
        esac
    done
}

jobs=
if [ -n "${MAKELEVEL+set}" ]; then
    jobs=1
    for word in ${MAKEFLAGS-}; do
        case $word in
        -j) jobs=$processors ;;
        -j*) if is_count "${word#-j}"; then jobs=${word#-j}; fi ;;
        esac
    done
else
    jobs=$(ninja_jobs)
    if [ -z "$jobs" ] && is_count "${CMAKE_BUILD_PARALLEL_LEVEL-}"; then
        jobs=$CMAKE_BUILD_PARALLEL_LEVEL
    fi
fi
jobs=${jobs:-$processors}

# The voices' data. espeak-ng's --version names its own release, not that
# of its data (Debian's espeak-ng-data is a package of its own), and
# festival's names festival's, not that of the voice (festvox-us-slt-hts).
# So a voice's making holds a hash of the files it speaks from, by their
# names within its directory and their contents: a new version of a voice
# speaks its files again, and the same voice moved elsewhere does not.
#
# hash_files DIRECTORY FILE...: one hash of the files' names and contents.
hash_files() {
    (cd "$1" && shift && sha256sum -- "$@" 2>&1) | sha256sum | cut -d " " -f 1
}

# espeak_voice NAME: espeak-ng's phoneme data, the voice's file and its
# dictionary, in the data directory that --version names. The voice file is
# the one -v NAME picks: of the voices --voices=NAME lists (the best match of
# the language first), the one of that name or file name, else the first.
# Its dictionary is the one its "dictionary" line names, else its first
# language up to the "-".
espeak_voice() {
    data=${espeak_version##*Data at: }
    if [ "$data" = "$espeak_version" ] || [ ! -d "$data" ]; then
        echo none
        return 0
    fi
    file=$("$espeak" --voices="$1" | awk -v name="$1" '
        NR == 1 { next }
        { n = tolower(name); f = tolower($5); sub(/.*\//, "", f) }
        tolower($4) == n || tolower($5) == n { print $5; found = 1; exit }
        f == n && last == "" { last = $5 }
        first == "" { first = $5 }
        END { if (!found) print (last != "" ? last : first) }')
    for place in voices lang; do
        if [ -n "$file" ] && [ -f "$data/$place/$file" ]; then
            dictionary=$(awk '$1 == "dictionary" && !d { d = $2 }
                $1 == "language" && !l { l = $2; sub(/-.*/, "", l) }
                END { print (d != "" ? d : l) }' "$data/$place/$file")
            hash_files "$data" phontab phonindex phondata intonations "$place/$file" "${dictionary}_dict"
            return 0
        fi
    done
    echo "unknown $1"
}

# festival_voice NAME: every file of the directory festival loads the voice
# from, as festival finds it after its own set-up (a user's voice-path
# included). A small heap: festival's default of ten million cells takes
# longer to allocate than the rest of the question.
festival_voice() {
    place=$("$festival" --heap 1000000 -b "(format t \"%s\n\" (cdr (assoc '$1 voice-locations)))" 2>/dev/null | tail -n 1)
    if [ -z "$place" ] || [ ! -d "$place" ]; then
        echo none
        return 0
    fi
    (cd "$place" && find -L . -type f | LC_ALL=C sort | tr '\n' '\0' | xargs -0 sha256sum --) | sha256sum | cut -d " " -f 1
}

# How each voice's files are made, as a hash: a new synthesiser, voice or
# sox, or an edit of the rule, the rate or festival's script changes the
# files it shapes, and only those.
if [ -n "$sox" ]; then
    trim=$(printf "sox %s\ntrim %s" "$("$sox" --version)" "$trim_rule")
else
    trim=untrimmed
fi
espeak_version=$("$espeak" --version)
festival_version=$("$festival" --version 2>/dev/null || echo none)
festival_script_hash=$(sha256sum <"$festival_script" | cut -d " " -f 1)
voice_making() {
    case $1 in
    espeak-ng:*)
        # The release, without the data's place: the data counts by its
        # content.
        printf "espeak-ng %s\nvoice %s\n%s\n" "${espeak_version%%Data at: *}" "$(espeak_voice "${1#espeak-ng:}")" "$trim" ;;
    festival:*)
        printf "festival %s\nvoice %s\nrate %s\nscript %s\n%s\n" "$festival_version" "$(festival_voice "${1#festival:}")" \
            "$rate" "$festival_script_hash" "$trim" ;;
    esac | sha256sum | cut -d " " -f 1
}

kept=$directory/.recordings-kept.$$
remade=$directory/.recordings-remade.$$
pending=$directory/.recordings-pending.$$
: >"$kept"
: >"$remade"
: >"$pending"
asked=$directory/.recordings-making.$$
trap 'rm -f "$kept" "$remade" "$pending" "$asked".*' EXIT

# Each voice's making, the voices asked at once: festival takes a tenth of a
# second to answer. Voices hold no escapes.
voices=$(awk -F "$tab" '$1 == "recording" { print $3 }' "$list" | sort -u)
count=0
for voice in $voices; do
    count=$((count + 1))
    voice_making "$voice" >"$asked.$count" &
done
wait
makings=$newline
count=0
for voice in $voices; do
    count=$((count + 1))
    read -r hash <"$asked.$count"
    makings=$makings$voice$tab$hash$newline
done
export directory espeak sox kept remade pending trim_rule makings

awk -F "$(printf "\t")" '$1 == "recording"' "$list" | tr '\n' '\0' | xargs -0 -P "$jobs" -n 1 sh "$script" --line

if [ -s "$pending" ]; then
    # festival takes half a second to load a voice, longer than most
    # sentences take to speak: one festival a job speaks its share.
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
        "(a synthesiser, a voice's data, sox, the trim rule, the rate or speak_festival.scm)."
fi
if [ -s "$kept" ]; then
    echo "Kept $(wc -l <"$kept") recording(s) in $directory that the build did not make, as they are:" \
        "$(sort "$kept" | tr '\n' ' ')(delete one to have it spoken again)"
fi
