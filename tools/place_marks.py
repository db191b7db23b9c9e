#!/usr/bin/python3
"""Places the diacritic marks of the phrase catalogue and checks its data.

Text2 shows the Polish sentences in plain ASCII; the diacritics are small
pictures laid over it at fixed twip positions.  Those positions are data, not
run-time measurements, so this tool derives them once from each sentence as a
Pole writes it (the third text of every row of catalogue/catalogue_data.cpp):

    left = base + 15 * (advance widths, in pixels, of the ASCII text before
                        the letter the mark serves)

with one base per diacritic, because each picture sits on a different spot
of its letter.  Seventeen lists were placed by hand against the screen before
this tool existed; they are kept exactly as they are (values and order) and
only checked.

    place_marks.py            check the data; fail if the generated files are stale
    place_marks.py --write    rewrite the lists in marks/placement_data.cpp and
                              catalogue/CATALOGUE.md
    place_marks.py --print    print the generated lists
    place_marks.py --plan     per-entry lengths, widths and marks, for authoring

The texts, the subject table and the lists as they are come from what the
program holds, printed by tools/dump_catalogue_table.cpp; the advance widths
from Text2's face as the window sets it, printed by tools/dump_form1.cpp.
The tool first brings both up to date in the build tree (--build, by
default build/ of the source tree); --built uses them as they are, as the
test suite does, which runs after the build.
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

DUMPS = ("quorvel_dump_catalogue_table", "quorvel_dump_form1")

# Advance widths in pixels of Text2's face, for the printable ASCII
# characters ' ' to '~'; read from the program by read_program().
ADVANCE = {}

TWIPS_PER_PIXEL = 15
BOX_WIDTH_PX = 590          # widest text that Text2 shows without scrolling
LEFT_RANGE = (580, 7830)

HOOK, SLASH, DOT = "Hook", "Slash", "Dot"
KINDS = (HOOK, SLASH, DOT)
SIZE = {HOOK: (75, 45), SLASH: (30, 30), DOT: (75, 30)}    # twips
LIMIT = {HOOK: 4, SLASH: 8, DOT: 3}
MAX_MARKS = 10

# diacritic letter -> (base letter, kind, base left, top)
DIACRITICS = {
    "ą": ("a", HOOK, 420, 2250),
    "ę": ("e", HOOK, 420, 2250),
    "ł": ("l", SLASH, 435, 2110),
    "Ś": ("S", SLASH, 440, 2080),
    "ś": ("s", SLASH, 445, 2110),
    "ó": ("o", SLASH, 450, 2110),
    "ń": ("n", SLASH, 450, 2110),
    "ć": ("c", SLASH, 460, 2110),
    "ż": ("z", DOT, 420, 2110),
}
SERVES = {}  # (kind, ASCII letter) -> (diacritic, base left)
for d, (base_letter, kind, base_left, _) in DIACRITICS.items():
    SERVES[(kind, base_letter)] = (d, base_left)

# (number, English caption, Polish caption, entry count) of each subject;
# read from the program by read_program().
SUBJECTS = []

# Lists placed by hand; copied through unchanged.
KEPT = {(1, 1), (2, 1), (3, 1), (4, 1), (4, 2), (5, 1), (5, 5), (6, 1), (6, 2),
        (6, 3), (6, 4), (7, 1), (8, 1), (9, 1), (10, 1), (11, 1), (12, 1)}
KEPT_TOLERANCE = 20         # twips by which a kept mark may stray from the rule
# The one kept list that misses a letter: 6.4 has no mark for the c of
# "przewietrzyc", although the sentence says "przewietrzyć".
KEPT_MISSING = {(6, 4): ["ć of przewietrzyć"]}

# Marks per kind over the whole catalogue, and what is left of them for the
# computed lists once the kept lists' 20 hooks, 36 slashes and 6 dots are
# counted. The sentences are written so that their diacritics add up to it.
ALL_TOTALS = {HOOK: 93, SLASH: 158, DOT: 29}
COMPUTED_TOTALS = {HOOK: 73, SLASH: 122, DOT: 23}
# The one longest and the one shortest text; every other lies strictly between.
LONGEST = ((4, 3), "polish", 104)
SHORTEST = ((11, 4), "english", 30)
FULL_ENTRY = (4, 4)         # the only entry with MAX_MARKS marks
EMPTY_ENTRIES = {(5, 1), (6, 3)}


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
    for record in run_dump(build, "quorvel_dump_catalogue_table"):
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
        else:
            raise DataError(f"unexpected record from the catalogue dump: {record}")
    for record in run_dump(build, "quorvel_dump_form1"):
        if record[0] == "advance":
            ADVANCE[chr(int(record[1]))] = int(record[2])
    if sorted(ADVANCE) != [chr(c) for c in range(32, 127)]:
        raise DataError("the window dump gives no advance width for some printable ASCII characters")
    return rows, lists


def kept_lists(lists):
    """The kept lists as the program holds them; absent means empty."""
    return {key: lists.get(key, []) for key in KEPT}


# ---------------------------------------------------------------- geometry

def width(text):
    return sum(ADVANCE[c] for c in text)


def strip(diacritic_text):
    return "".join(DIACRITICS[c][0] if c in DIACRITICS else c for c in diacritic_text)


def compute_list(diacritic_text):
    """Marks for every diacritic letter, hooks then slashes then dots."""
    marks = {kind: [] for kind in KINDS}
    x = 0
    for c in diacritic_text:
        if c in DIACRITICS:
            base_letter, kind, base, top = DIACRITICS[c]
            marks[kind].append((base + TWIPS_PER_PIXEL * x, top, c))
            x += ADVANCE[base_letter]
        elif c in ADVANCE:
            x += ADVANCE[c]
        else:
            raise DataError(f"no mark picture and no advance for {c!r} in {diacritic_text!r}")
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
        x += ADVANCE[c]
    return best


def letters_of(ascii_text, marks):
    found = (letter_under(ascii_text, kind, left) for kind, _, left, _ in marks)
    return [f[1] if f else "?" for f in found]


def overlaps(a, b):
    (ka, _, la, ta), (kb, _, lb, tb) = a, b
    (wa, ha), (wb, hb) = SIZE[ka], SIZE[kb]
    return la < lb + wb and lb < la + wa and ta < tb + hb and tb < ta + ha


# ---------------------------------------------------------------- checks

def check_catalogue(rows, problems):
    expected = [(s, n) for s, _, _, count in SUBJECTS for n in range(1, count + 1)]
    got = [r["key"] for r in rows]
    if got != expected:
        problems.append(f"rows are not 1.1 to 12.6 in order with the subject counts: {got}")

    texts = []
    for r in rows:
        k = key_name(r["key"])
        for field in ("english", "polish"):
            t = r[field]
            texts.append(t)
            if not t:
                problems.append(f"{k} {field}: empty")
            if any(not (" " <= c <= "~") for c in t):
                problems.append(f"{k} {field}: not printable ASCII: {t!r}")
            elif width(t) > BOX_WIDTH_PX:
                problems.append(f"{k} {field}: {width(t)} px does not fit the box")
        foreign = sorted({c for c in r["diacritic"] if c > "~" and c not in DIACRITICS})
        if foreign:
            problems.append(f"{k}: letters without a mark picture: {' '.join(foreign)}")
        elif strip(r["diacritic"]) != r["polish"]:
            problems.append(f"{k}: ASCII text is not the diacritic text stripped")
    dupes = sorted({t for t in texts if texts.count(t) > 1})
    for t in dupes:
        problems.append(f"text occurs twice: {t!r}")

    for (key, field, length), sign in ((LONGEST, 1), (SHORTEST, -1)):
        row = next((r for r in rows if r["key"] == key), None)
        if row and len(row[field]) != length:
            problems.append(f"{key_name(key)} {field}: {len(row[field])} characters, not {length}")
        for r in rows:
            for f in ("english", "polish"):
                if (r["key"], f) != (key, field) and sign * (len(r[f]) - length) >= 0:
                    problems.append(f"{key_name(r['key'])} {f}: {len(r[f])} characters reaches {length}")


def check_list(key, marks, problems):
    k = key_name(key)
    for kind in KINDS:
        of_kind = [m for m in marks if m[0] == kind]
        slots = [m[1] for m in of_kind]
        if sorted(slots) != list(range(len(slots))):
            problems.append(f"{k} {kind}: slots {slots} are not 0.. without gaps or repeats")
        by_slot = [m[2] for m in sorted(of_kind, key=lambda m: m[1])]
        if by_slot != sorted(by_slot):
            problems.append(f"{k} {kind}: slots do not run left to right")
        if len(of_kind) > LIMIT[kind]:
            problems.append(f"{k}: {len(of_kind)} {kind} marks, more than {LIMIT[kind]}")
    if len(marks) > MAX_MARKS:
        problems.append(f"{k}: {len(marks)} marks, more than {MAX_MARKS}")
    for i, a in enumerate(marks):
        if not LEFT_RANGE[0] <= a[2] <= LEFT_RANGE[1]:
            problems.append(f"{k}: left {a[2]} outside {LEFT_RANGE}")
        for b in marks[i + 1:]:
            if overlaps(a, b):
                problems.append(f"{k}: {a} overlaps {b}")


def check_kept(rows, kept, problems):
    by_key = {r["key"]: r for r in rows}
    for key in sorted(kept):
        row = by_key.get(key)
        if row is None:
            continue
        text = row["polish"]
        out = list(text)
        used = set()
        for kind, slot, left, top in kept[key]:
            i, d, error = letter_under(text, kind, left)
            if abs(error) > KEPT_TOLERANCE:
                problems.append(f"{key_name(key)} {kind} {slot}: {error:+} twips from the rule")
            if i in used:
                problems.append(f"{key_name(key)}: two marks on letter {i}")
            used.add(i)
            out[i] = d
        composed = "".join(out)
        if composed != row["diacritic"]:
            missing = [row["diacritic"][i] for i in range(len(text)) if composed[i] != row["diacritic"][i]]
            expected_missing = [m.split()[0] for m in KEPT_MISSING.get(key, [])]
            if missing != expected_missing:
                problems.append(f"{key_name(key)}: kept marks make {composed!r}")


def build_lists(rows, kept):
    lists = {}
    for r in rows:
        lists[r["key"]] = kept[r["key"]] if r["key"] in KEPT else compute_list(r["diacritic"])
    return lists


def check_lists(rows, lists, problems):
    for key, marks in lists.items():
        check_list(key, marks, problems)
    totals = {kind: 0 for kind in KINDS}
    computed = {kind: 0 for kind in KINDS}
    for key, marks in lists.items():
        for m in marks:
            totals[m[0]] += 1
            if key not in KEPT:
                computed[m[0]] += 1
    if computed != COMPUTED_TOTALS:
        problems.append(f"computed lists hold {computed}, not {COMPUTED_TOTALS}")
    if totals != ALL_TOTALS:
        problems.append(f"all lists hold {totals}, not {ALL_TOTALS}")
    empty = {key for key, marks in lists.items() if not marks}
    if empty != EMPTY_ENTRIES:
        problems.append(f"empty lists: {sorted(empty)}, not {sorted(EMPTY_ENTRIES)}")
    for key, marks in lists.items():
        if key == FULL_ENTRY and len(marks) != MAX_MARKS:
            problems.append(f"{key_name(key)}: {len(marks)} marks, not {MAX_MARKS}")
        if key != FULL_ENTRY and len(marks) >= MAX_MARKS:
            problems.append(f"{key_name(key)}: {len(marks)} marks, as many as {key_name(FULL_ENTRY)}")
    return totals, computed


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
            kept = " (kept" + "".join(f"; no mark for the {m}" for m in KEPT_MISSING.get(key, [])) + ")"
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
    return "\n".join(out) + "\n"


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

    problems = []
    try:
        if not args.built:
            bring_up_to_date(args.build)
        rows, held = read_program(args.build)
        kept = kept_lists(held)
        check_catalogue(rows, problems)
        check_kept(rows, kept, problems)
        lists = build_lists(rows, kept)
        totals, computed = check_lists(rows, lists, problems)
    except DataError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1

    if args.plan:
        plan(rows, lists)
    if problems:
        for p in problems:
            print(f"problem: {p}", file=sys.stderr)
        print(f"{len(problems)} problem(s); nothing written", file=sys.stderr)
        return 1

    block = render_lists(rows, lists)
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

    texts = [r[f] for r in rows for f in ("english", "polish")]
    lefts = [m[2] for marks in lists.values() for m in marks]
    longest = max(texts, key=len)
    shortest = min(texts, key=len)
    fmt = lambda t: f"{t[HOOK]} hooks, {t[SLASH]} slashes, {t[DOT]} dots = {sum(t.values())}"
    print(f"catalogue: {len(rows)} entries, {len(texts)} distinct printable ASCII texts")
    print(f"  longest {len(longest)} characters, shortest {len(shortest)}; widest {max(map(width, texts))} px"
          f" of {BOX_WIDTH_PX}")
    print(f"  ASCII Polish = diacritic text stripped for all {len(rows)} entries")
    print(f"marks: computed lists {fmt(computed)}; all lists {fmt(totals)}")
    print(f"  {sum(1 for m in lists.values() if m)} non-empty lists; lefts {min(lefts)} to {max(lefts)};"
          f" {key_name(FULL_ENTRY)} holds {len(lists[FULL_ENTRY])}")
    print(f"  kept lists within {KEPT_TOLERANCE} twips of the rule; missing marks:"
          f" {', '.join(key_name(k) + ' ' + '; '.join(v) for k, v in KEPT_MISSING.items())}")
    if stale:
        print(f"stale: {', '.join(stale)} (run with --write)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
