#!/usr/bin/python3
"""Places the diacritic marks of the phrase catalogue.

Text2 shows the Polish sentences in plain ASCII; the diacritics are small
pictures laid over it at fixed twip positions.  Those positions are data, not
run-time measurements, so this tool derives them once from each sentence as a
Pole writes it (the third text of every row of catalogue/catalogue_data.cpp):

    left = base + 15 * (advance widths, in pixels, of the ASCII text before
                        the letter the mark serves)

with one base per diacritic, because each picture sits on a different spot
of its letter.  Seventeen lists were placed by hand against the screen before
this tool existed; they are kept exactly as they are (values and order).

    place_marks.py            fail if the generated files are stale
    place_marks.py --write    rewrite the lists in marks/placement_data.cpp and
                              catalogue/CATALOGUE.md
    place_marks.py --print    print the generated lists
    place_marks.py --plan     per-entry lengths, widths and marks, for authoring

The tool only generates. What the data must satisfy (the lists within the
pools, every mark over its letter, the texts fitting Text2) is checked by
the test suite (test_catalogue, test_placements, test_marks), which runs the
tool's staleness check as well.

The texts, the subject table, the lists as they are and the table of
diacritics (marks/diacritics.h) come from what the program holds, printed by
tools/dump_catalogue.cpp; the advance widths from Text2's face as the
window sets it, printed by tools/dump_form1.cpp.  The tool first brings both
up to date in the build tree (--build, by default build/ of the source tree);
--built uses them as they are, as the test suite does, which runs after the
build.
"""

import argparse
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
PLACEMENT_DATA = ROOT / "marks" / "placement_data.cpp"
OVERVIEW = ROOT / "catalogue" / "CATALOGUE.md"

BEGIN_MARK = "// BEGIN placement lists (tools/place_marks.py --write)"
END_MARK = "// END placement lists"

# CATALOGUE.md is generated down to this line; what follows it is written by
# hand (the review of the texts) and carried over unchanged.
HAND_WRITTEN_MARK = "<!-- Written by hand below this line; tools/place_marks.py keeps it. -->"

DUMPS = ("quorvel_dump_catalogue", "quorvel_dump_form1")

# (entry key, language, shown, spoken) of each text the recordings say in a
# form of their own; read from the program by read_program().
SPOKEN = []

# Advance widths in pixels of Text2's face, for the printable ASCII
# characters ' ' to '~'; read from the program by read_program().
ADVANCE = {}

TWIPS_PER_PIXEL = 15

HOOK, SLASH, DOT = "Hook", "Slash", "Dot"
KINDS = (HOOK, SLASH, DOT)

# diacritic letter -> (base letter, kind, base left, top), and
# (kind, ASCII letter) -> (diacritic, base left); read from the program by
# read_program().
DIACRITICS = {}
SERVES = {}

# (number, English caption, Polish caption, entry count) of each subject;
# read from the program by read_program().
SUBJECTS = []

# Lists placed by hand; copied through unchanged.
KEPT = {(1, 1), (2, 1), (3, 1), (4, 1), (4, 2), (5, 1), (5, 5), (6, 1), (6, 2),
        (6, 3), (6, 4), (7, 1), (8, 1), (9, 1), (10, 1), (11, 1), (12, 1)}


class DataError(Exception):
    pass


def key_name(key):
    return f"{key[0]}.{key[1]}"


# ---------------------------------------------------------------- reading

def run_dump(build, name):
    """The records one dump program prints, as lists of fields."""
    path = build / "tools" / name
    try:
        done = subprocess.run([str(path)], capture_output=True, check=False)
    except OSError as e:
        raise DataError(f"cannot run {path}: {e} (build the tree first)")
    if done.returncode != 0:
        raise DataError(f"{path} failed: {done.stderr.decode(errors='replace').strip()}")
    return [line.split("\t") for line in done.stdout.decode("utf-8").splitlines()]


_ESCAPES = {"\\\\": "\\", "\\t": "\t", "\\n": "\n"}


def unescape(field):
    out, i = [], 0
    while i < len(field):
        if field[i] == "\\":
            pair = field[i:i + 2]
            if pair not in _ESCAPES:
                raise DataError(f"unexpected escape {pair!r} in {field!r}")
            out.append(_ESCAPES[pair])
            i += 2
        else:
            out.append(field[i])
            i += 1
    return "".join(out)


def bring_up_to_date(build):
    if not (build / "CMakeCache.txt").exists():
        raise DataError(f"no configured build tree in {build}: run scripts/build.sh first, or name one with --build")
    done = subprocess.run(["cmake", "--build", str(build), "--target", *DUMPS],
                          capture_output=True, check=False)
    if done.returncode != 0:
        sys.stderr.write(done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace"))
        raise DataError(f"building {' and '.join(DUMPS)} in {build} failed")


def read_program(build):
    """The rows, and every list as the program holds it, keyed by entry;
    fills in SUBJECTS and ADVANCE."""
    rows, lists = [], {}
    for record in run_dump(build, "quorvel_dump_catalogue"):
        kind, fields = record[0], record[1:]
        if kind == "subject" and len(fields) == 4:
            SUBJECTS.append((int(fields[0]), unescape(fields[1]), unescape(fields[2]), int(fields[3])))
        elif kind == "entry" and len(fields) == 5:
            rows.append({
                "key": (int(fields[0]), int(fields[1])),
                "english": unescape(fields[2]),
                "polish": unescape(fields[3]),
                "diacritic": unescape(fields[4]),
            })
        elif kind == "mark" and len(fields) == 6:
            key = (int(fields[0]), int(fields[1]))
            lists.setdefault(key, []).append((fields[2], int(fields[3]), int(fields[4]), int(fields[5])))
        elif kind == "spoken" and len(fields) == 5:
            SPOKEN.append(((int(fields[0]), int(fields[1])), fields[2], unescape(fields[3]), unescape(fields[4])))
        elif kind == "diacritic" and len(fields) == 5 and fields[2] in KINDS:
            letter, base_letter, kind_name, base_left, top = fields[0], fields[1], fields[2], int(fields[3]), int(fields[4])
            DIACRITICS[letter] = (base_letter, kind_name, base_left, top)
            SERVES[(kind_name, base_letter)] = (letter, base_left)
        elif kind == "recording" and len(fields) == 3:
            pass  # what the recordings say: the build speaks them
        else:
            raise DataError(f"unexpected record from the catalogue dump: {record}")
    for record in run_dump(build, "quorvel_dump_form1"):
        if record[0] == "advance":
            ADVANCE[chr(int(record[1]))] = int(record[2])
    if sorted(ADVANCE) != [chr(c) for c in range(32, 127)]:
        raise DataError("the window dump gives no advance width for some printable ASCII characters")
    if not DIACRITICS:
        raise DataError("the catalogue dump gives no diacritic letters")
    return rows, lists


def kept_lists(lists):
    """The kept lists as the program holds them; absent means empty."""
    return {key: lists.get(key, []) for key in KEPT}


# ---------------------------------------------------------------- geometry

def advance(c, text):
    if c not in ADVANCE:
        raise DataError(f"no advance width for {c!r} in {text!r}")
    return ADVANCE[c]


def width(text):
    return sum(advance(c, text) for c in text)


def compute_list(diacritic_text):
    """Marks for every diacritic letter, hooks then slashes then dots."""
    marks = {kind: [] for kind in KINDS}
    x = 0
    for c in diacritic_text:
        if c in DIACRITICS:
            base_letter, kind, base, top = DIACRITICS[c]
            marks[kind].append((base + TWIPS_PER_PIXEL * x, top, c))
            x += advance(base_letter, diacritic_text)
        else:
            x += advance(c, diacritic_text)
    out = []
    for kind in KINDS:
        for slot, (left, top, c) in enumerate(sorted(marks[kind])):
            out.append((kind, slot, left, top))
    return out


def letter_under(ascii_text, kind, left):
    """(index, diacritic, error in twips) of the letter a mark fits best."""
    best = None
    x = 0
    for i, c in enumerate(ascii_text):
        if (kind, c) in SERVES:
            d, base = SERVES[(kind, c)]
            error = left - (base + TWIPS_PER_PIXEL * x)
            if best is None or abs(error) < abs(best[2]):
                best = (i, d, error)
        x += advance(c, ascii_text)
    return best


def letters_of(ascii_text, marks):
    found = (letter_under(ascii_text, kind, left) for kind, _, left, _ in marks)
    return [f[1] if f else "?" for f in found]


def missing_letters(row, marks):
    """The diacritics of a kept list's sentence that none of its marks
    makes, each as "ć of przewietrzyć"."""
    text, diacritic = row["polish"], row["diacritic"]
    served = set()
    for kind, _, left, _ in marks:
        found = letter_under(text, kind, left)
        if found:
            served.add(found[0])
    missing = []
    for i, c in enumerate(diacritic):
        if c in DIACRITICS and i not in served:
            start = diacritic.rfind(" ", 0, i) + 1
            end = diacritic.find(" ", i)
            word = diacritic[start:end if end >= 0 else len(diacritic)].strip(".,?!:;")
            missing.append(f"{c} of {word}")
    return missing


def build_lists(rows, kept):
    lists = {}
    for r in rows:
        lists[r["key"]] = kept[r["key"]] if r["key"] in KEPT else compute_list(r["diacritic"])
    return lists


# ---------------------------------------------------------------- writing

def label(diacritic_text):
    words = [w.strip(".,?!:;") for w in diacritic_text.split()]
    words = [w for w in words if w]
    return f"{words[0]} ... {words[-1]}"


def render_lists(rows, lists):
    out = [BEGIN_MARK]
    for r in rows:
        key = r["key"]
        marks = lists[key]
        letters = " ".join(letters_of(r["polish"], marks)) if marks else "no marks"
        kept = ""
        if key in KEPT:
            kept = " (kept" + "".join(f"; no mark for the {m}" for m in missing_letters(r, marks)) + ")"
        out.append(f"// {key_name(key)} {label(r['diacritic'])}: {letters}{kept}")
        if marks:
            out.append(f"constexpr MarkPlacement k{key[0]}_{key[1]}[] = {{")
            out += [f"    {{{kind}, {slot}, {left}, {top}}}," for kind, slot, left, top in marks]
            out.append("};")
    out.append("")
    out.append("constexpr EntryMarks kEntries[] = {")
    for r in rows:
        s, n = r["key"]
        out.append(f"    {{{s}, {n}, k{s}_{n}}}," if lists[r["key"]] else f"    {{{s}, {n}, {{}}}},")
    out.append("};")
    out.append(END_MARK)
    return "\n".join(out)


def splice(text, block):
    start, end = text.find(BEGIN_MARK), text.find(END_MARK)
    if start < 0 or end < start:
        raise DataError(f"{PLACEMENT_DATA.name}: marker comments not found")
    return text[:start] + block + text[end + len(END_MARK):]


def hand_written_tail():
    """What follows the hand-written mark in CATALOGUE.md, mark included."""
    if not OVERVIEW.exists():
        return ""
    text = OVERVIEW.read_text(encoding="utf-8")
    at = text.find(HAND_WRITTEN_MARK)
    return "" if at < 0 else "\n" + text[at:]


def render_overview(rows):
    out = [
        "# Quorvel phrase catalogue",
        "",
        "The twelve dialogues of the phrasebook, line by line: what the English box",
        "and the Polish box show for each click of a subject button. The Polish is",
        "given as it is read, with its diacritics; the program shows it in plain",
        "letters with the marks drawn over them.",
        "",
        "Written by `tools/place_marks.py --write` from `catalogue/catalogue_data.cpp`;",
        "change the data there and rerun the tool.",
    ]
    for s, english, polish, _ in SUBJECTS:
        out += ["", f"## {s}. {english} / {polish}", "", "| | English | Polski |", "|---|---|---|"]
        for r in rows:
            if r["key"][0] == s:
                out.append(f"| {key_name(r['key'])} | {r['english']} | {r['diacritic']} |")
    out += ["", "## Spoken forms", "",
            "What a recording says where the synthesiser would read the shown text wrongly",
            "(`catalogue/spoken_forms.cpp`); the boxes show the text as above.", "",
            "| | language | shown | spoken |", "|---|---|---|---|"]
    for key, language, shown, spoken in SPOKEN:
        out.append(f"| {key_name(key)} | {language} | \"{shown}\" | \"{spoken}\" |")
    out += ["", "## Texts that stand as they are", "",
            "The texts of these entries, and their marks, are the design's own, character",
            "for character, spaces, capitals and slips included: "
            + ", ".join(key_name(k) for k in sorted(KEPT)) + ".",
            "The program finds the entry on display by its exact text, so they are not",
            "corrected."]
    return "\n".join(out) + "\n" + hand_written_tail()


# ---------------------------------------------------------------- main

def plan(rows, lists):
    for r in rows:
        marks = lists[r["key"]]
        counts = "/".join(str(sum(m[0] == k for m in marks)) for k in KINDS)
        last = max((m[2] for m in marks), default=0)
        print(f"{key_name(r['key']):>5} en {len(r['english']):3} {width(r['english']):3}px"
              f"  pl {len(r['polish']):3} {width(r['polish']):3}px  marks {counts:>7}"
              f"  last left {last:4}  {r['diacritic']}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--write", action="store_true", help="rewrite the generated files")
    group.add_argument("--print", action="store_true", help="print the generated lists")
    group.add_argument("--plan", action="store_true", help="per-entry figures for authoring")
    parser.add_argument("--build", type=pathlib.Path, default=ROOT / "build",
                        help="the build tree whose dump programs are read (default: build/)")
    parser.add_argument("--built", action="store_true",
                        help="use the dump programs as they are built, without building them first")
    args = parser.parse_args()

    try:
        if not args.built:
            bring_up_to_date(args.build)
        rows, held = read_program(args.build)
        lists = build_lists(rows, kept_lists(held))
        if args.plan:
            plan(rows, lists)
        block = render_lists(rows, lists)
    except DataError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1

    if args.print:
        print(block)

    current = PLACEMENT_DATA.read_text(encoding="utf-8")
    wanted = splice(current, block)
    overview = render_overview(rows)
    if args.write:
        if wanted != current:
            PLACEMENT_DATA.write_text(wanted, encoding="utf-8")
        if not OVERVIEW.exists() or OVERVIEW.read_text(encoding="utf-8") != overview:
            OVERVIEW.write_text(overview, encoding="utf-8")
        stale = []
    else:
        stale = [p.relative_to(ROOT).as_posix() for p, text in
                 ((PLACEMENT_DATA, wanted), (OVERVIEW, overview))
                 if not p.exists() or p.read_text(encoding="utf-8") != text]

    placed = sum(len(marks) for marks in lists.values())
    print(f"{len(rows)} entries, {placed} marks in {sum(1 for m in lists.values() if m)} lists"
          f" ({len(KEPT)} lists kept as placed by hand)")
    if stale:
        print(f"stale: {', '.join(stale)} (run with --write)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
