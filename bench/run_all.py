#!/usr/bin/python3
"""Runs every benchmark and prints one table against the goals.

Usage: bench/run_all.py [BUILD_DIR]   (a built default preset, build/)
"""

import os
import platform
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def output(command, extra_env=None, **kwargs):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", **(extra_env or {}))
    return subprocess.run(command, env=env, check=True, capture_output=True, text=True, **kwargs).stdout


def number(pattern, text):
    match = re.search(pattern, text)
    if not match:
        raise SystemExit(f"benchmark output lacks {pattern!r}:\n{text}")
    return float(match.group(1))


def gap_counts(text):
    return [int(n) for n in re.findall(r"run [0-9]+: ([0-9]+) gaps of 5 ms or more", text)]


def idle(pattern, text):
    match = re.search(pattern + r": ([0-9]+) context switches, ([0-9.]+) ms CPU", text)
    if not match:
        raise SystemExit(f"benchmark output lacks {pattern!r}:\n{text}")
    return f"{match.group(1)} context switches, {float(match.group(2)):.0f} ms CPU"


TONE_RUNS = 5


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    subprocess.run(["cmake", "--build", build, "--target", "bench_startup_probe", "bench_bare_window",
                    "bench_click", "quorvel_sound_bench", "quorvel_recordings", "quorvel",
                    "quorvel_dump_form1"], check=True,
                   stdout=subprocess.DEVNULL)

    start = output([sys.executable, os.path.join(HERE, "startup_bench.py"), build, "30"])
    click = output([os.path.join(build, "bench", "bench_click"), "50"])
    bare_idle = output([os.path.join(build, "bench", "bench_bare_window"), "--idle", "10"])
    bench = ["sh", os.path.join(HERE, "sound_bench.sh"), build, "20", "20", str(TONE_RUNS)]
    # The server as a desktop runs it, at realtime priority, which the goals
    # hold to; and a plain one, for comparison.
    sound = output(bench, extra_env={"QUORVEL_PULSE_REALTIME": "1"})
    plain = output(bench, extra_env={"QUORVEL_PULSE_REALTIME": "0"})
    gaps, plain_gaps = gap_counts(sound), gap_counts(plain)
    window_managers = output([sys.executable, os.path.join(HERE, "window_manager_bench.py"), build, "10"])

    rows = [
        ("start-up to first paint, against a bare Qt window",
         f"{number(r'ratio ([0-9.]+)', start):.2f}×", "≤ 1.25×"),
        ("peak memory, against a bare Qt window",
         f"{number(r'peak memory:.*ratio ([0-9.]+)', start):.2f}×", "≤ 1.3×"),
        ("subject click to repaint, median",
         f"{number(r'median ([0-9.]+) ms', click):.2f} ms", "≤ 2 ms"),
        ("click to first voiced sample at a PulseAudio null sink, median of 20",
         f"{number(r'20 clicks: median ([0-9.]+) ms', sound):.1f} ms", "≤ 3 ms"),
        ("the same, 90th percentile",
         f"{number(r'20 clicks: median [0-9.]+ ms, p90 ([0-9.]+)', sound):.1f} ms", "≤ 5 ms"),
        ("the same, the run's first click",
         f"{number(r'first click of the run: ([0-9.]+) ms', sound):.1f} ms", "≤ 10 ms"),
        (f"gaps of 5 ms or more at the null sink in a 20 s sound, one busy loop per core, {TONE_RUNS} runs",
         ", ".join(map(str, gaps)) + f" ({sum(1 for g in gaps if g == 0)} of {len(gaps)} runs without)",
         f"0 in {TONE_RUNS} of {TONE_RUNS}"),
        ("the same with the server at normal priority",
         ", ".join(map(str, plain_gaps)) + f" ({sum(1 for g in plain_gaps if g == 0)} of {len(plain_gaps)} runs without)",
         "—"),
        ("UI thread in one speech click, median",
         f"{number(r'UI thread in one click: median ([0-9.]+) ms', sound):.2f} ms", "≤ 2 ms"),
        ("10 s idle after a sentence ended by itself",
         idle("idle 10 s after a sentence ended by itself", sound), "as the bare window"),
        ("10 s idle after a sentence was cut off",
         idle("idle 10 s after a sentence was cut off", sound), "as the bare window"),
        ("10 s idle, the bare Qt window",
         idle("bare window idle 10 s", bare_idle), "—"),
        ("a 200 MB wave file, the sound call on the UI thread, median",
         f"{number(r'a 200 MB wave file: the call on the UI thread median ([0-9.]+) ms', sound):.3f} ms", "≪ 1 ms"),
        ("lookup of a 1 MB typed text, whole click, median",
         f"{number(r'click median ([0-9.]+) ms', sound):.2f} ms", "≤ 5 ms"),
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
    print("With the server at realtime priority:")
    print(sound.strip())
    print("With the server at normal priority:")
    print(plain.strip())
    print(window_managers.strip())


if __name__ == "__main__":
    main()
