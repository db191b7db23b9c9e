#!/usr/bin/python3
"""Runs every benchmark and prints one table against the goals.

Usage: bench/run_all.py [BUILD_DIR] [--sound SOUND_OUTPUT]
    BUILD_DIR: a built default preset, build/
    The sound benchmark takes the better part of an hour; its output is
    kept in BUILD_DIR/bench/sound_bench.out, and --sound takes such an
    output instead of running it again.
"""

import os
import platform
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def output(command, extra_env=None, **kwargs):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", **(extra_env or {}))
    done = subprocess.run(command, env=env, capture_output=True, text=True, **kwargs)
    if done.returncode != 0:
        raise SystemExit(f"{' '.join(command)} failed with {done.returncode}:\n{done.stdout}{done.stderr}")
    return done.stdout


def number(pattern, text):
    match = re.search(pattern, text)
    if not match:
        raise SystemExit(f"benchmark output lacks {pattern!r}:\n{text}")
    return float(match.group(1))


def gap_counts(text, player="the engine"):
    return [int(n) for n in re.findall(r"run [0-9]+, " + re.escape(player) + r": ([0-9]+) gaps of 5 ms or more", text)]


def idle(pattern, text):
    match = re.search(pattern + r": ([0-9]+) context switches, ([0-9.]+) ms CPU", text)
    if not match:
        raise SystemExit(f"benchmark output lacks {pattern!r}:\n{text}")
    return f"{match.group(1)} context switches, {float(match.group(2)):.1f} ms CPU"


def section(text, name):
    """The lines of sound_bench.sh's output under "== name ==", up to the next header."""
    match = re.search(r"^== " + re.escape(name) + r" ==\n(.*?)(?=^== |\Z)", text, re.S | re.M)
    if not match:
        raise SystemExit(f"sound benchmark output lacks the section {name!r}:\n{text}")
    return match.group(1)


def spread(pattern, text):
    """median / p90 / p99 of a line of the sound benchmark."""
    match = re.search(pattern + r".*?median ([-0-9.]+) ms, p90 ([-0-9.]+), p99 ([-0-9.]+), min ([-0-9.]+), max ([-0-9.]+)", text)
    if not match:
        raise SystemExit(f"sound benchmark output lacks {pattern!r}:\n{text}")
    return [float(g) for g in match.groups()]


def first_clicks(text):
    """Median and worst of the first clicks after a new window, and the window thread's median in them."""
    found = re.findall(r"first click after the window appears: ([0-9.]+) ms to the first voiced sample .*?, ([0-9.]+) ms on the window thread",
                       text)
    if not found:
        raise SystemExit(f"sound benchmark output lacks the first clicks:\n{text}")
    voice = sorted(float(v) for v, _ in found)
    window = sorted(float(w) for _, w in found)
    middle = lambda v: v[len(v) // 2] if len(v) % 2 else (v[len(v) // 2 - 1] + v[len(v) // 2]) / 2
    return middle(voice), voice[-1], middle(window), window[-1], len(found)


CLICKS = 100
TONE_SECONDS = 60
TONE_RUNS = 10
FIRST_CLICKS = 10
SERVERS = [("pulseaudio", "PulseAudio"), ("pipewire", "PipeWire")]


def sound_rows(sound):
    rows = []
    for server, name in SERVERS:
        idle_run, load_run = section(sound, f"{server}, idle"), section(sound, f"{server}, load")
        for run, label, goal in ((idle_run, "idle", "≤ 3 ms / — / ≤ 15 ms"), (load_run, "2 busy loops per core", "≤ 5 ms / — / ≤ 15 ms")):
            m, p90, p99, _, _ = spread(r"click to the first voiced sample at the server", run)
            rows.append((f"{name}, {label}: click to first voiced sample, median / p90 / p99 of {CLICKS}",
                         f"{m:.1f} / {p90:.1f} / {p99:.1f} ms", goal))
        gaps, paplay_gaps = gap_counts(load_run), gap_counts(load_run, "paplay")
        sounding = [float(ms) / 1000 for ms in re.findall(r"the engine: [0-9]+ gaps of 5 ms or more, .*?, ([0-9]+) ms sounding", load_run)]
        heard = (f"; only {min(sounding):.1f} to {max(sounding):.1f} s of it heard" if sounding and min(sounding) < TONE_SECONDS - 1
                 else "")
        rows.append((f"{name}: gaps of 5 ms or more in a {TONE_SECONDS} s tone, 2 busy loops per core, {len(gaps)} runs",
                     ", ".join(map(str, gaps)) + f" ({sum(1 for g in gaps if g == 0)} of {len(gaps)} runs without{heard})",
                     f"0 in {TONE_RUNS} of {TONE_RUNS}"))
        rows.append((f"{name}: the same tone through paplay after each run, the server's own yardstick",
                     ", ".join(map(str, paplay_gaps)) + f" ({sum(1 for g in paplay_gaps if g == 0)} of {len(paplay_gaps)} runs without)",
                     "—"))
        for run, label in ((idle_run, "idle"), (load_run, "2 busy loops per core")):
            cut, _, cut99, _, cutMax = spread(r"cut off by the next sentence", run)
            quiet, _, _, _, quietMax = spread(r"cut off by a click that plays nothing", run)
            nxt, _, nxt99, _, _ = spread(r"the next sentence's first voiced sample", run)
            fresh, _, fresh99, _, _ = spread(r"the same sentence from silence", run)
            rows.append((f"{name}, {label}: a click during a sentence, silent at the server after (median / max)",
                         f"{cut:.1f} / {cutMax:.1f} ms by the next sentence, {quiet:.1f} / {quietMax:.1f} ms by one that plays nothing",
                         "≤ 10 ms"))
            rows.append((f"{name}, {label}: the next sentence's first voiced sample after such a cut, median / p99",
                         f"{nxt:.1f} / {nxt99:.1f} ms (from silence {fresh:.1f} / {fresh99:.1f} ms)", "as from silence"))
        for run, label in ((idle_run, "idle"), (load_run, "2 busy loops per core")):
            voice, worst, window, window_worst, n = first_clicks(run)
            rows.append((f"{name}, {label}: first click as the window appears, median / worst of {n}; window thread in it",
                         f"{voice:.1f} / {worst:.1f} ms; {window:.2f} / {window_worst:.2f} ms", "—"))
    for label in ("idle", "load"):
        run = section(sound, f"pipewire, graph at 256 frames, {label}")
        m, p90, p99, _, _ = spread(r"click to the first voiced sample at the server", run)
        rows.append((f"PipeWire, the graph held at 256 frames by the recorder, {'idle' if label == 'idle' else '2 busy loops per core'}: "
                     f"click to first voiced sample, median / p90 / p99", f"{m:.1f} / {p90:.1f} / {p99:.1f} ms", "—"))
    for server, name in SERVERS:
        run = section(sound, f"{server}, idle")
        ref, _, _, _, _ = spread(r"stream asked for to the first voiced sample", run)
        unc, _, _, _, _ = spread(r"  uncorked to the first voiced sample", run)
        held, _, _, _, _ = spread(r"uncorked 500 ms after it was made", run)
        pa, _, _, _, _ = spread(r"paplay of the reference sound", run)
        rows.append((f"{name}, idle: yardsticks, median: the engine's stream recipe alone from its request / from its uncorking / "
                     f"uncorked 500 ms after it was made; paplay from its start",
                     f"{ref:.1f} / {unc:.1f} / {held:.1f} ms; {pa:.1f} ms", "—"))
    idle_runs = {name: section(sound, f"{server}, idle") for server, name in SERVERS}
    rows.append(("window thread in one speech click, median (PulseAudio, idle)",
                 f"{number(r'window thread in one click: median ([0-9.]+) ms', idle_runs['PulseAudio']):.2f} ms", "≤ 2 ms"))
    for what in ("ended by itself", "was cut off"):
        rows.append((f"10 s idle after a sentence {what}",
                     "; ".join(f"{name}: " + idle(f"idle 10 s after a sentence {what}", run) for name, run in idle_runs.items()),
                     "as the bare window"))
    return rows, idle_runs


def main():
    args = sys.argv[1:]
    sound_file = None
    if "--sound" in args:
        at = args.index("--sound")
        sound_file = args[at + 1]
        del args[at:at + 2]
    build = os.path.abspath(args[0] if args else "build")
    subprocess.run(["cmake", "--build", build, "--target", "bench_startup_probe", "bench_bare_window",
                    "bench_click", "quorvel_sound_bench", "bench_monitor_recorder", "quorvel_recordings", "quorvel",
                    "quorvel_dump_form1"], check=True,
                   stdout=subprocess.DEVNULL)

    start = output([sys.executable, os.path.join(HERE, "startup_bench.py"), build, "30"])
    click = output([os.path.join(build, "bench", "bench_click"), "50"])
    bare_idle = output([os.path.join(build, "bench", "bench_bare_window"), "--idle", "10"])
    if sound_file:
        with open(sound_file) as kept:
            sound = kept.read()
    else:
        sound = output(["sh", os.path.join(HERE, "sound_bench.sh"), build, str(CLICKS), str(TONE_SECONDS), str(TONE_RUNS),
                        str(FIRST_CLICKS)])
        with open(os.path.join(build, "bench", "sound_bench.out"), "w") as kept:
            kept.write(sound)
    window_managers = output([sys.executable, os.path.join(HERE, "window_manager_bench.py"), build, "10"])
    sound_table, idle_runs = sound_rows(sound)
    pulse_idle = idle_runs["PulseAudio"]

    rows = [
        ("start-up to first paint, against a bare Qt window",
         f"{number(r'ratio ([0-9.]+)', start):.2f}×", "≤ 1.25×"),
        ("peak memory, against a bare Qt window",
         f"{number(r'peak memory:.*ratio ([0-9.]+)', start):.2f}×", "≤ 1.3×"),
        ("subject click to repaint, median",
         f"{number(r'median ([0-9.]+) ms', click):.2f} ms", "≤ 2 ms"),
        *sound_table,
        ("10 s idle, the bare Qt window",
         idle("bare window idle 10 s", bare_idle), "—"),
        ("a 200 MB wave file, the sound call on the UI thread, median",
         f"{number(r'a 200 MB wave file: the call on the window thread median ([0-9.]+) ms', pulse_idle):.3f} ms", "≪ 1 ms"),
        ("lookup of a 1 MB typed text, whole click, median",
         f"{number(r'click median ([0-9.]+) ms', pulse_idle):.2f} ms", "≤ 5 ms"),
        ("start to viewable main window, slowest window manager against none, median of 10",
         f"{number(r'slowest window manager at start: ([-+0-9.]+) ms', window_managers):+.1f} ms", "—"),
        ("Help click to viewable instructions window, slowest window manager against none, median of 10",
         f"{number(r'slowest window manager: ([-+0-9.]+) ms', window_managers):+.1f} ms", "≤ +100 ms"),
    ]
    cpu = "unknown processor"
    try:
        with open("/proc/cpuinfo") as info:
            cpu = next(line.split(":", 1)[1].strip() for line in info if line.startswith("model name"))
    except (OSError, StopIteration):
        pass
    print(f"Machine: {cpu}, {os.cpu_count()} cores, {platform.system()} {platform.release()}")
    print()
    print("| benchmark | measured | goal |")
    print("|---|---|---|")
    for name, measured, goal in rows:
        print(f"| {name} | {measured} | {goal} |")
    print()
    print(start.strip())
    print(click.strip())
    print(bare_idle.strip())
    print(sound.strip())
    print(window_managers.strip())


if __name__ == "__main__":
    main()
