#!/usr/bin/python3
"""Scores the English voices on the phrasebook's own sentences.

Each candidate voice speaks the 64 English recordings (the texts the build
speaks, from the recording records of quorvel_dump_catalogue); pocketsphinx
with its US English model (Debian's pocketsphinx and pocketsphinx-en-us)
then writes down what it
hears, and the word error rate against the sentence says how intelligible
the voice is: a listener's machine stand-in, the same for every voice.

Voices the build knows (espeak-ng, festival) are spoken by
sound/make_recordings.sh itself, as the build speaks them, trim included;
flite's voices by flite directly. Speaking runs on two processors (taskset),
as on CI's two-core machine; the table gives that wall time and the CPU time
it took, which does not depend on what else the machine is doing.

    measure_voices.py [--build DIR] [VOICE ...]

VOICE is "espeak-ng:en-us", "festival:cmu_us_slt_arctic_hts",
"flite:slt" and so on; without any, every candidate installed is measured
(scripts/setup.sh installs the first two; festvox-kallpc16k and flite are
the other Debian packages measured).
Not part of the build or the test suite: it takes a few minutes.
"""

import argparse
import concurrent.futures
import os
import pathlib
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
MODEL = pathlib.Path("/usr/share/pocketsphinx/model/en-us")
CANDIDATES = [
    "espeak-ng:en-us",
    "festival:cmu_us_slt_arctic_hts",
    "festival:kal_diphone",
    "flite:slt",
    "flite:rms",
    "flite:kal16",
    "flite:awb",
]
CPUS = "0,1"

ONES = "zero one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen seventeen eighteen nineteen".split()
TENS = "_ _ twenty thirty forty fifty sixty seventy eighty ninety".split()


def number_words(n):
    if n < 20:
        return ONES[n]
    return TENS[n // 10] + ("" if n % 10 == 0 else " " + ONES[n % 10])


def words(text):
    """The words a listener hears in a sentence, as pocketsphinx writes them."""
    text = text.lower().replace("ifyou", "if you")
    text = re.sub(r"\bmr\b", "mister", text)
    text = re.sub(r"\d+", lambda m: " " + number_words(int(m.group())) + " ", text)
    text = re.sub(r"[^a-z' ]", " ", text)
    return [w.strip("'") for w in text.split() if w.strip("'")]


def distance(a, b):
    row = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        prev, row[0] = row[0], i
        for j, y in enumerate(b, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (x != y))
    return row[-1]


def english_lines(build):
    """(file, voice, text) of each English recording, from the catalogue
    dump's recording records; no English text holds a tab or backslash."""
    dump = build / "tools" / "quorvel_dump_catalogue"
    out = subprocess.run([str(dump)], capture_output=True, check=True, text=True).stdout
    records = (line.split("\t") for line in out.splitlines())
    return [fields[1:] for fields in records if fields[0] == "recording" and fields[1].startswith("WE")]


def installed(voice):
    engine, name = voice.split(":", 1)
    if engine == "espeak-ng":
        return shutil.which("espeak-ng") is not None
    if engine == "festival":
        if not shutil.which("festival"):
            return False
        probe = subprocess.run(["festival", "--batch", f"(voice_{name})"], capture_output=True, text=True)
        return probe.returncode == 0 and "not defined" not in probe.stdout + probe.stderr
    if engine == "flite":
        return shutil.which("flite") is not None and name in subprocess.run(
            ["flite", "-lv"], capture_output=True, text=True).stdout.split()
    return False


def speak(voice, lines, directory):
    """Speaks the lines into directory on two processors; wall and CPU seconds."""
    engine, name = voice.split(":", 1)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    if engine in ("espeak-ng", "festival"):
        listing = directory / "list.txt"
        listing.write_text("".join(f"recording\t{f}\t{voice}\t{t}\n" for f, _, t in lines), encoding="utf-8")
        subprocess.run(["taskset", "-c", CPUS, "sh", str(ROOT / "sound" / "make_recordings.sh"), str(listing),
                        str(directory), shutil.which("espeak-ng") or "espeak-ng", shutil.which("sox") or "",
                        shutil.which("festival") or "festival"], check=True)
    else:
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            list(pool.map(lambda l: subprocess.run(
                ["taskset", "-c", CPUS, "flite", "-voice", name, "-t", l[2], "-o", str(directory / l[0])],
                check=True), lines))
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def recognise(path):
    # -D: without sox's dither the same recording is heard the same way
    # every run.
    with tempfile.NamedTemporaryFile(suffix=".wav") as sixteen:
        subprocess.run(["sox", "-D", str(path), "-r", "16000", "-c", "1", "-b", "16", sixteen.name, "pad", "0.3", "0.3"], check=True)
        out = subprocess.run(["pocketsphinx_continuous", "-infile", sixteen.name,
                              "-hmm", str(MODEL / "en-us"), "-lm", str(MODEL / "en-us.lm.bin"),
                              "-dict", str(MODEL / "cmudict-en-us.dict"), "-logfn", "/dev/null"],
                             capture_output=True, text=True, check=True).stdout
    return [w for w in out.lower().split() if not w.startswith("<")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", type=pathlib.Path, default=ROOT / "build")
    parser.add_argument("--verbose", action="store_true", help="print every sentence that was misheard")
    parser.add_argument("voices", nargs="*")
    args = parser.parse_args()
    lines = english_lines(args.build)
    voices = args.voices or [v for v in CANDIDATES if installed(v)]
    print("| voice | word error rate | speaking the 64 English recordings on 2 cores (CPU time) |")
    print("|---|---|---|")
    for voice in voices:
        with tempfile.TemporaryDirectory() as tmp:
            directory = pathlib.Path(tmp)
            wall, cpu = speak(voice, lines, directory)
            with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 4) as pool:
                heard = list(pool.map(lambda l: recognise(directory / l[0]), lines))
        errors = total = 0
        for (file, _, text), hypothesis in zip(lines, heard):
            reference = words(text)
            e = distance(reference, hypothesis)
            errors += e
            total += len(reference)
            if args.verbose and e:
                print(f"  {voice} {file}: {e} of {len(reference)}: heard \"{' '.join(hypothesis)}\"", file=sys.stderr)
        print(f"| {voice} | {100.0 * errors / total:.1f} % ({errors} of {total} words) | {wall:.1f} s ({cpu:.1f} s) |",
              flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
