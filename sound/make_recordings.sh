#!/bin/sh
# Usage: make_recordings.sh LIST DIRECTORY [ESPEAK]
# Speaks every line of LIST ("file<TAB>voice<TAB>text", as printed by
# quorvel_dump_catalogue) into DIRECTORY/file with espeak-ng, as many at a
# time as there are processors. Each file is written beside its final name
# and renamed, so an interrupted build leaves no half-written recording.
set -eu

list=$1
directory=$2
espeak=${3:-espeak-ng}
jobs=$(nproc 2>/dev/null || echo 4)
export directory espeak

# -w rather than --stdout: the latter leaves placeholder sizes in the header.
# The text goes in on stdin, so quotes, "$" and a leading "-" are just text.
tr '\n' '\0' <"$list" | xargs -0 -P "$jobs" -n 1 sh -c '
    tab=$(printf "\t")
    file=${1%%"$tab"*}
    rest=${1#*"$tab"}
    voice=${rest%%"$tab"*}
    text=${rest#*"$tab"}
    printf "%s\n" "$text" | "$espeak" -v "$voice" --stdin -w "$directory/$file.part" &&
        mv -f "$directory/$file.part" "$directory/$file"
' sh
